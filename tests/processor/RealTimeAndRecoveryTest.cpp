/*
 * Covers two demands on the audio thread: bad numbers in the engine's state must clear by
 * themselves, and processing must not touch the heap even while it reconfigures or recovers. Test
 * access reaches into the engine to plant a NaN in a gain smoother, which no parameter could do.
 * After that only ordinary blocks are run, so whatever repairs the state has to happen inside
 * processBlock.
 */
#include "AllocationCounter.h"
#include "DspEngineTestAccess.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace torvel::testing;
using torvel::DspEngineTestAccess;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST (Recovery, PoisonedStateUpstreamRecoversAndTheSignalReturns)
{
    struct Case
    {
        const char* name;
        bool adda;
        bool lowLatency;
        bool poisonInputGain; // else the trim smoother
    };
    // With AD/DA on, the limiters turn the poisoned samples into zeros: only the
    // check right after downsampling notices. A poisoned input gain is not
    // re-prepared by the engine and must be settled by the recovery itself.
    const Case cases[] = {
        { "trim, LOW LATENCY", true, true, false },
        { "trim, TRUE PEAK", true, false, false },
        { "input gain, AD/DA off", false, false, true },
        { "input gain, LOW LATENCY", true, true, true },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness p;
        p.set ("adda", c.adda ? 1.0f : 0.0f);
        p.set ("adda_limit", c.lowLatency ? 1.0f : 0.0f);
        p.prepare();
        const auto input = sine (48000, 440.0, 0.25);
        // Runs 100 ms first so that the state is poisoned in mid-stream. That is 44 whole cycles
        // of 440 Hz, so the next run, which starts at phase zero, continues the sine without a
        // jump.
        p.run (Stereo { { input.left.begin(), input.left.begin() + 4800 }, { input.right.begin(), input.right.begin() + 4800 } });

        (c.poisonInputGain ? DspEngineTestAccess::inputGain (p->engine) : DspEngineTestAccess::dryBlend (p->engine).trimGain).current = nan;
        const auto out = p.run (input);

        // A value of 1 means the fade is fully open again and not stuck part-way after the
        // recovery.
        EXPECT_EQ (DspEngineTestAccess::output (p->engine).configFade.value, 1.0) << c.name;
        double tailPeak = 0.0;
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i])) << c.name;
            // The first half second is left for recovery and fading in; only the second half must
            // be back at the input's peak of 0.25.
            if (i >= 24000)
                tailPeak = std::max (tailPeak, std::abs (out.left[i]));
        }
        EXPECT_NEAR (tailPeak, 0.25, 0.01) << c.name;
        EXPECT_EQ (out.left[0], 0.0) << c.name; // the poisoned sub-block is silenced
    }
}

TEST (RealTime, ProcessBlockAllocatesNothingAcrossSwitchesAndRecovery)
{
    ProcessorHarness p;
    p.set ("adda", 1.0f);
    p.prepare();

    juce::AudioBuffer<float> floats (2, 512);
    juce::AudioBuffer<double> doubles (2, 300);
    juce::MidiBuffer midi;
    const auto fill = [] (auto& buffer)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (float) (0.5 * std::sin (0.05 * i + ch)));
    };
    const auto process = [&] (int blocks)
    {
        long allocations = 0;
        for (int b = 0; b < blocks; ++b)
        {
            fill (floats);
            fill (doubles);
            // Opened once the buffers are filled, and anew in each round, so the count covers just
            // the two processBlock calls. Parameter changes between rounds stay outside it.
            const AllocationScope scope;
            p->processBlock (floats, midi);
            p->processBlock (doubles, midi);
            allocations += scope.count();
        }
        return allocations;
    };

    EXPECT_EQ (process (4), 0);

    p.set ("quality", 3.0f);          // fade out, reconfigure on the audio thread, fade in
    p.set ("linear_phase", 1.0f);
    EXPECT_EQ (process (6), 0);
    // Shows that the switch was completed within the six rounds, about 100 ms of audio; otherwise
    // the zero count above could come from a switch that had not happened yet.
    EXPECT_EQ (p->engine.configuration().factor, 8);

    p.set ("adda_limit", 1.0f);
    p.set ("latency_lock", 1.0f);
    EXPECT_EQ (process (6), 0);
    EXPECT_TRUE (p->engine.configuration().latencyLock);

    DspEngineTestAccess::inputGain (p->engine).current = nan; // a recovery on the audio thread
    EXPECT_EQ (process (3), 0);
    EXPECT_TRUE (std::isfinite (DspEngineTestAccess::inputGain (p->engine).current));
}
} // namespace
