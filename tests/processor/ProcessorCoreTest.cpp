/*
 * Checks what a host can ask of the processor before and around playback: its fixed properties,
 * the bus layouts it accepts, the latency it reports, and how it treats spare channels. Several
 * tests deliberately leave out prepareToPlay, because a host may query or call an unprepared
 * instance. The allocation test does prepare first, and counts heap allocations only while blocks
 * are being processed; a separate test shows that the counter responds at all.
 */
#include "DspEngineTestAccess.h"
#include "Processor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

TEST (ProcessorCore, GivesItsFixedAnswers)
{
    torvel::Processor processor;
    EXPECT_EQ (processor.getName(), "TORVEL");
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 25);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getBypassParameter(), processor.apvts.getParameter ("bypass"));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (processor.editorWidth.load(), 0);
    EXPECT_EQ (processor.stateRevision.load(), 0);
    EXPECT_FALSE (processor.prepared.load());
    // presetInfo is guarded by its own spin lock, held here until the end of the test so that the
    // strings are read under it.
    const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
    EXPECT_EQ (processor.presetInfo.name, "Warm Start");
    EXPECT_EQ (processor.presetInfo.kind, "Factory");
    EXPECT_EQ (processor.presetInfo.view, "main");
}

TEST (ProcessorCore, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    torvel::Processor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // A layout with no input bus at all differs from one whose input bus is disabled, as in the
    // table above; there is no first bus to look at, and the answer must still be no.
    juce::AudioProcessor::BusesLayout noInputBus;
    noInputBus.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noInputBus));
}

TEST (ProcessorCore, ClearsOutputChannelsBeyondTheInputs)
{
    torvel::Processor processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { Set::mono() }, { Set::mono() } }));
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    // The layout is mono but the buffer has two channels, so this sample stands for leftover data
    // in a channel that has no input. Without clearing it would be heard as a click.
    buffer.setSample (1, 5, 0.25f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
}

TEST (ProcessorCore, ReportsNoLatencyBeforeItIsPrepared)
{
    torvel::Processor processor;
    // Writes the raw value directly, then lets the message loop run so that timer callbacks get a
    // chance to act. Latency must still read 0, as no sample rate has been announced yet.
    processor.apvts.getRawParameterValue ("latency_lock")->store (1.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // three timer periods
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.prepared.load());
}

TEST (ProcessorCore, FreshEngineAsksForTheDefaultConfiguration)
{
    torvel::Processor processor;
    EXPECT_EQ (torvel::DspEngineTestAccess::requestedConfiguration (processor.engine), torvel::ProcessingConfig {});
    EXPECT_EQ (processor.engine.configuration(), torvel::ProcessingConfig {});
    EXPECT_EQ (torvel::DspEngineTestAccess::sampleRate (processor.engine), 48000.0);
}
} // namespace

#include "AllocationCounter.h"

namespace
{
TEST (ProcessorCore, ProcessBlockAllocatesNothing)
{
    torvel::Processor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> floats (2, 512);
    juce::AudioBuffer<double> doubles (2, 512);
    floats.clear();
    doubles.clear();
    juce::MidiBuffer midi;

    // Opened after the processor is prepared and the buffers exist, so their allocations are not
    // counted. Both sample types take turns because each has its own processBlock overload.
    const torvel::testing::AllocationScope scope;
    for (int block = 0; block < 20; ++block)
    {
        processor.processBlock (floats, midi);
        processor.processBlock (doubles, midi);
    }
    EXPECT_EQ (scope.count(), 0);
}

// Guards the zero counts expected elsewhere, which would prove nothing if the counter were not
// hooked in. One new and one delete give 1, so releases are not counted.
TEST (AllocationCounter, SeesAnAllocation)
{
    const torvel::testing::AllocationScope scope;
    static int* volatile allocated; // volatile: the pair must not be optimised away
    allocated = new int (3);
    delete allocated;
    EXPECT_EQ (scope.count(), 1);
}
} // namespace
