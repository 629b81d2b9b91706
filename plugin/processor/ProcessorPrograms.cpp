// Factory presets as programs, and the current preset reference, of torvel::Processor.
#include "FactoryPresets.h"
#include "Processor.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    bool isFactoryPresetIndex (int index) noexcept
    {
        // The cast turns a negative index into a very large number, so one comparison refuses both
        // -1 and numFactoryPresets.
        return (unsigned) index < (unsigned) numFactoryPresets;
    }

    bool isExcludedFromPresets (const juce::String& id)
    {
        // Comparing through juce::String matches the text, not the pointers.
        return std::any_of (presetExcludedIds.begin(), presetExcludedIds.end(),
                            [&id] (const char* excluded) { return id == excluded; });
    }
} // namespace

float Processor::factoryPresetValue (int index, const juce::RangedAudioParameter& parameter) const
{
    // The first entry with a matching id wins; a bad index and a parameter the preset does not
    // name both fall through to the default.
    if (isFactoryPresetIndex (index))
        for (const auto& entry : factoryPresets[(size_t) index].values)
            if (parameter.paramID == entry.id)
                return (float) entry.value;

    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

void Processor::applyFactoryPreset (int index, bool allSections)
{
    if (! isFactoryPresetIndex (index))
        return;

    for (auto* each : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        if (parameter == nullptr)
            continue;

        const auto& id = parameter->paramID;
        if (isExcludedFromPresets (id))
            continue;

        // The AD/DA screen loads only its own section: "adda" itself and every "adda_" and "slam_" control.
        if (! (allSections || id.startsWith ("adda") || id.startsWith ("slam_")))
            continue;

        // Hosts exchange normalised values: on a linear 0 to 100 range, 25 becomes 0.25. The clamp
        // holds a preset value outside the range at its nearest end.
        const float target = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (factoryPresetValue (index, *parameter)));

        // Values already in place stay silent, so reloading a preset sends the host nothing.
        if (std::abs (target - parameter->getValue()) >= 1.0e-6f)
        {
            // The gesture pair tells the host where the change starts and ends, as if a user had
            // moved the control.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
        }
    }

    // A load limited to the AD/DA sections leaves the user's stage order as it was.
    if (allSections)
        setChainFromNames (params::stageNames);
}

bool Processor::setPresetInfo (const juce::String& kind, const juce::String& name)
{
    if (kind == "Factory")
    {
        for (int index = 0; index < numFactoryPresets; ++index)
        {
            if (name == factoryPresets[(size_t) index].name)
            {
                // Stored even when the function goes on to return false; another kind or an
                // unknown name keeps the previous program number.
                presetInfo.program.store (index);
                break;
            }
        }
    }

    // Taken after the preset search, so the spin lock is held just for the string comparison and
    // assignment.
    const juce::SpinLock::ScopedLockType lock (presetInfo.lock);

    if (presetInfo.kind == kind && presetInfo.name == name)
        return false;

    presetInfo.kind = kind;
    presetInfo.name = name;
    return true;
}

void Processor::setCurrentProgram (int index)
{
    if (! isFactoryPresetIndex (index))
        return;

    applyFactoryPreset (index, true);
    setPresetInfo ("Factory", factoryPresets[(size_t) index].name);
    // Storing the index directly keeps the requested program even if an earlier preset had the
    // same name and ended the search in setPresetInfo().
    presetInfo.program.store (index);
    // Raised last, so a reader that sees the new count finds the values and the preset reference
    // already in place.
    stateRevision.fetch_add (1);

    updateHostDisplay (ChangeDetails {}.withProgramChanged (true).withNonParameterStateChanged (true));
}

const juce::String Processor::getProgramName (int index)
{
    return isFactoryPresetIndex (index) ? juce::String (factoryPresets[(size_t) index].name) : juce::String();
}
} // namespace torvel
