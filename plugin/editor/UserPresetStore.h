#pragma once

#include <JuceHeader.h>

#include <optional>

namespace torvel
{
/** The user's presets: one JSON object in one file, preset name to preset
    record, shared by every instance. The editor never looks inside a record.

    The file is only ever replaced whole, through a temporary file renamed over
    it, and never replaced when what it holds cannot be read back as presets. */
class UserPresetStore
{
public:
    /** A store kept in the given file. */
    explicit UserPresetStore (juce::File file);

    /** "User Presets.json" in the user's application-data folder, under
        "Quillon/TORVEL"; creates nothing. */
    static juce::File getUserPresetsFile();

    /** What the page starts from: the file's whole text when it is a file of
        at most maximumFileBytes (empty when it cannot be read), else "{}". */
    juce::String startupText() const;

    /** What became of a patch. */
    struct PatchResult
    {
        /** The text now in the file; nothing when nothing was stored. */
        std::optional<juce::String> stored;

        /** Refused because the file is there but cannot be read as presets:
            it was left exactly as it is. */
        bool fileUnreadable = false;
    };

    /** Merges a preset patch ({"put": {name: record}, "del": [names]}) into
        what the file holds now and rewrites the file. Stores nothing when the
        patch is too long or not an object, the file holds something that is
        not a presets object (fileUnreadable), the result is too long, or the
        write failed. */
    PatchResult applyPatch (const juce::String& patchText) const;

    const juce::File& getFile() const noexcept { return file; }

    static constexpr juce::int64 maximumFileBytes = 1048575;
    static constexpr int maximumPatchLength = 1048575;
    static constexpr int maximumStoreLength = 1048575;
    static constexpr int maximumNameLength = 60;

private:
    /** The presets the file holds now; an empty object when there is no file;
        nothing when the file is there but cannot be read as a presets object. */
    std::optional<juce::var> readPresets() const;

    bool write (const juce::String& text) const;

    juce::File file;
};
} // namespace torvel
