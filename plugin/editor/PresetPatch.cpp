#include "PresetPatch.h"

namespace torvel
{
PresetPatch::PresetPatch() : puts (new juce::DynamicObject()) {}

std::optional<PresetPatch> PresetPatch::read (const juce::var& patch)
{
    if (patch.getDynamicObject() == nullptr)
        return std::nullopt;

    PresetPatch result;

    if (const auto* names = patch["del"].getArray())
        for (const auto& name : *names)
            if (const auto text = name.toString(); text.isNotEmpty())
                result.dels.add (text);

    if (auto* put = patch["put"].getDynamicObject())
        for (const auto& entry : put->getProperties())
        {
            const auto name = entry.name.toString();

            if (entry.value.getDynamicObject() != nullptr && name.isNotEmpty() && name.length() <= maximumNameLength)
                result.puts.getDynamicObject()->setProperty (entry.name, entry.value);
        }

    return result;
}

void PresetPatch::append (const PresetPatch& later)
{
    // A copy of the list, not of the records: copies of this patch share the
    // list they were made with, and no record is ever changed.
    auto* put = new juce::DynamicObject (*puts.getDynamicObject());
    puts = juce::var (put);

    // A later delete takes back what this patch put, and still deletes the
    // name from presets that held it before.
    for (const auto& name : later.dels)
    {
        put->removeProperty (name);
        dels.addIfNotAlreadyThere (name);
    }

    for (const auto& entry : later.puts.getDynamicObject()->getProperties())
        put->setProperty (entry.name, entry.value);
}

void PresetPatch::applyTo (juce::DynamicObject& presets) const
{
    for (const auto& name : dels)
        presets.removeProperty (name);

    for (const auto& entry : puts.getDynamicObject()->getProperties())
        presets.setProperty (entry.name, entry.value);
}

bool PresetPatch::isEmpty() const
{
    return dels.isEmpty() && puts.getDynamicObject()->getProperties().isEmpty();
}

juce::var PresetPatch::toVar() const
{
    juce::Array<juce::var> deleted;

    for (const auto& name : dels)
        deleted.add (name);

    auto* patch = new juce::DynamicObject();
    patch->setProperty ("put", puts.clone());
    patch->setProperty ("del", deleted);
    return juce::var (patch);
}
} // namespace torvel
