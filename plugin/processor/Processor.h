#pragma once

#include "DspEngine.h"
#include "Parameters.h"

#include <JuceHeader.h>

#include <array>
#include <atomic>

namespace torvel
{
/** The plug-in's audio processor: owns the parameters, the signal engine, the
    colour-stage order and the non-parameter state shared with the editor. */
class Processor : public juce::AudioProcessor,
                  private juce::Timer
{
public:
    Processor();
    ~Processor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Every parameter in engine units, from the raw values and the chain word. */
    EngineSettings captureSettings() const;

    /** Sets the stage order from seven stage names, slot 0 first; anything but a
        permutation of the stage names leaves the order unchanged. */
    void setChainFromNames (const juce::StringArray& names);

    /** The stage order as seven names, slot 0 first. */
    juce::StringArray getChainNames() const;

    /** The latency in base-rate samples that the parameters call for now. */
    int computeLatencySamples() const;

    /** What the audio thread publishes for the editor's meters. */
    MeterView meterView() noexcept { return engine.meterView(); }

    //==============================================================================
    /** The factory preset's value for a parameter, in the parameter's units; the
        parameter's default when the preset does not name it or the index is not a preset's. */
    float factoryPresetValue (int index, const juce::RangedAudioParameter& parameter) const;

    /** Pushes a factory preset to the parameters as host-visible changes. With
        allSections off only the AD/DA and SLAM! parameters move; with it on every
        parameter but the excluded seven moves and the chain order is reset. */
    void applyFactoryPreset (int index, bool allSections);

    /** Records the current preset reference; a factory preset's name also selects
        its program. Returns true when the kind or the name changed. */
    bool setPresetInfo (const juce::String& kind, const juce::String& name);

    //==============================================================================
    struct PresetInfo
    {
        juce::SpinLock lock;         // guards name, kind and view
        juce::String name { "Warm Start" };
        juce::String kind { "Factory" };
        juce::String view { "main" };
        std::atomic<int> program { 0 };
    };

    juce::AudioProcessorValueTreeState apvts;
    std::atomic<int> editorWidth { 0 };
    std::atomic<int> stateRevision { 0 };
    DspEngine engine;
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::atomic<juce::uint32> chainOrder { 0 };
    std::atomic<bool> prepared { false };
    PresetInfo presetInfo;
    std::array<std::atomic<float>*, params::numParameters> rawParams {};

private:
    void timerCallback() override;

    template <typename Sample>
    void processSamples (juce::AudioBuffer<Sample>& buffer);

    float rawValue (params::Raw which) const noexcept;

    // A restored value that is no finite number takes its parameter's default.
    void replaceUnreadableParameterValues (juce::ValueTree& state) const;

    // Each parameter's default in parameter units: what a non-finite raw value reads as.
    std::array<float, params::numParameters> rawDefaults {};

    // One sub-block of the host's buffer in double precision, processed in place.
    std::array<double, DspEngine::maxSubBlock> subBlockLeft {}, subBlockRight {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
} // namespace torvel
