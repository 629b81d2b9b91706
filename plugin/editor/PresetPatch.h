#pragma once

#include <JuceHeader.h>

#include <optional>

namespace torvel
{
/** A preset patch as the user preset store takes it: the names to delete, then
    the presets to put (name to record, in order). Only what a store keeps is
    held: deletes of names that are not empty, records that are objects under
    names of 1 to maximumNameLength characters. */
class PresetPatch
{
public:
    /** An empty patch. */
    PresetPatch();

    /** Reads {"put": {name: record}, "del": [names]}; nothing when the value
        is not an object. Members of the wrong kind count as empty. */
    static std::optional<PresetPatch> read (const juce::var& patch);

    /** Adds a later patch to this one, so that applying the result does what
        applying this one and then the later one does. */
    void append (const PresetPatch& later);

    /** Deletes, then puts: a name put that the presets hold is replaced where
        it stands, a new one goes last. */
    void applyTo (juce::DynamicObject& presets) const;

    bool isEmpty() const;

    /** {"put": {...}, "del": [...]}: the patch as a page reads it. */
    juce::var toVar() const;

    static constexpr int maximumNameLength = 60;

private:
    juce::var puts;          // an object: name -> record; shared between copies, never changed in place
    juce::StringArray dels;
};
} // namespace torvel
