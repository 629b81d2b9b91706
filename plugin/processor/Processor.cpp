/*
 * Sets the plug-in up and keeps the latency the host sees in step with the parameters. The
 * constructor fills the cache of raw-value pointers and defaults first, because captureSettings()
 * reads through it and passes the result to the engine. prepareToPlay() then configures the engine
 * for the sample rate and raises the prepared flag. Until that flag is set, the block loop and the
 * timer leave the engine alone.
 */
#include "Processor.h"

#include "Editor.h"
#include "QuitOnSignal.h"

namespace torvel
{
Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "TORVEL", params::createLayout())
{
    // Looking up each pointer once spares the audio thread a search by id on every block. The
    // default is converted from 0..1 to the parameter's own units because rawValue() returns it in
    // place of a raw value.
    for (int i = 0; i < params::numParameters; ++i)
    {
        const auto* id = params::rawParameterIds[(size_t) i];
        rawParams[(size_t) i] = apvts.getRawParameterValue (id);
        const auto* parameter = apvts.getParameter (id);
        rawDefaults[(size_t) i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    bypassParameter = apvts.getParameter ("bypass");
    // Must come before the first capture: the initial chain word 0 would read as stage 0 in all
    // seven slots.
    setChainFromNames (params::stageNames);

    engine.setSettings (captureSettings());

    startTimerHz (15);
}

Processor::~Processor()
{
    // Members are destroyed before the Timer base, so the callback has to stop here, while the
    // engine and parameters it reads still exist.
    stopTimer();
}

//==============================================================================
const juce::String Processor::getName() const { return "TORVEL"; }
void Processor::releaseResources() {}
bool Processor::supportsDoublePrecisionProcessing() const { return true; }
double Processor::getTailLengthSeconds() const { return 0.0; }
bool Processor::acceptsMidi() const { return false; }
bool Processor::producesMidi() const { return false; }
juce::AudioProcessorParameter* Processor::getBypassParameter() const { return bypassParameter; }
bool Processor::hasEditor() const { return true; }

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}

//==============================================================================
int Processor::getNumPrograms() { return 25; }
int Processor::getCurrentProgram() { return presetInfo.program.load(); }
void Processor::changeProgramName (int, const juce::String&) {} // program names are fixed

//==============================================================================
bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    const bool outputIsMonoOrStereo = out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
    // Equal sets mean mono to mono or stereo to stereo; mono in with stereo out is refused.
    return outputIsMonoOrStereo && in == out;
}

//==============================================================================
void Processor::prepareToPlay (double sampleRate, int)
{
    // Only the rate matters: the block loop works in sub-blocks of at most 256
    // samples and the engine sizes everything for that.
    engine.setSettings (captureSettings());
    engine.prepareForRate (sampleRate);
    setLatencySamples (engine.reportedLatency());
    prepared.store (true);
}

//==============================================================================
int Processor::computeLatencySamples() const
{
    const auto settings = captureSettings();
    return settings.latencyLock ? engine.lockedLatency() : engine.currentLatency (engine.configurationFor (settings));
}

// Runs outside the audio thread, so a latency change reaches the host within roughly a fifteenth
// of a second without processSamples() having to report it.
void Processor::timerCallback()
{
    if (! prepared.load())
        return;

    const int latency = computeLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}
} // namespace torvel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The standalone wrapper asks for the plug-in once its application runs.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone
        && juce::JUCEApplicationBase::isStandaloneApp())
        torvel::QuitOnSignal::quitStandalone();

    return new torvel::Processor();
}
