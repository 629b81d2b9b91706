#include "Processor.h"

#include "Editor.h"

namespace torvel
{
Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "TORVEL", params::createLayout())
{
    for (int i = 0; i < params::numParameters; ++i)
    {
        const auto* id = params::rawParameterIds[(size_t) i];
        rawParams[(size_t) i] = apvts.getRawParameterValue (id);
        const auto* parameter = apvts.getParameter (id);
        rawDefaults[(size_t) i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    bypassParameter = apvts.getParameter ("bypass");
    setChainFromNames (params::stageNames);

    engine.settings = captureSettings();
    engine.pendingConfig = ProcessingConfig::fromSettings (engine.settings, engine.sampleRate);

    startTimerHz (15);
}

Processor::~Processor()
{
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
    return outputIsMonoOrStereo && in == out;
}

//==============================================================================
void Processor::prepareToPlay (double sampleRate, int)
{
    // TODO: the engine's full preparation (resamplers, limiter, meters, latency rings).
    engine.settings = captureSettings();
    engine.sampleRate = sampleRate;
    engine.config = ProcessingConfig::fromSettings (engine.settings, sampleRate);
    engine.pendingConfig = engine.config;

    setLatencySamples (engine.config.latencyLock ? engine.lockedLatency() : engine.currentLatency (engine.config));
    prepared.store (true);
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

template <typename Sample>
void Processor::processSamples (juce::AudioBuffer<Sample>& buffer)
{
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // TODO: the block loop; until it lands the input passes through untouched.
}

//==============================================================================
int Processor::computeLatencySamples() const
{
    const auto settings = captureSettings();
    const auto config = ProcessingConfig::fromSettings (settings, engine.sampleRate);
    return settings.latencyLock ? engine.lockedLatency() : engine.currentLatency (config);
}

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
    return new torvel::Processor();
}
