#pragma once

#include "Processor.h"

#include <vector>

namespace torvel::testing
{
/** Records what a processor tells its host: parameter changes, gestures and
    whole-processor change notices. */
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { notices.push_back (details); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.push_back (-1 - index); }

    juce::AudioProcessor& processor;
    std::vector<int> changed;
    std::vector<int> gestures; // begin as the index, end as -1 - index
    std::vector<ChangeDetails> notices;
};

/** The parameter's value in its own units. */
inline float unitsOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** Moves every parameter away from its default and reverses the chain order, so
    that a reset, a kept value and an adopted value all tell apart. */
inline void moveEverythingOffDefault (Processor& processor)
{
    for (auto* each : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    processor.setChainFromNames ({ "preamp", "silk", "halo", "spread", "foundation", "bond", "body" });
}
} // namespace torvel::testing
