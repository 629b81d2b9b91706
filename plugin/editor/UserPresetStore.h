#pragma once

#include "PresetPatch.h"

#include <JuceHeader.h>

#include <optional>
#include <vector>

namespace torvel
{
/** The user's presets: one JSON object in one file, preset name to preset
    record, shared by every instance. The editor never looks inside a record:
    records, and the names of the file's own, are copied as the text they came
    as (see RawJson), so nothing in them changes by being read and written.

    The file is only ever replaced whole, through a temporary file renamed over
    it, and never replaced when what it holds cannot be read back as presets.
    It is read without ever waiting: something other than a plain file in its
    place (a pipe, a device) cannot be read, like a file that is not JSON.

    What a patch the file could not take carried is held for the program's run
    (for the file, not for one store: an editor built again finds it): a page
    loaded afresh is handed it, and the first patch the file takes stores it
    too. A delete of a preset held so takes back that save and nothing else.
    A session save, one held so or one made by a page that could read none of
    the file, is never stored over a preset the file turns out to hold under
    its name: the page never showed that one. It goes beside it, under
    "NAME (session save)" (PresetPatch::besideName), and deletes from that
    page follow it there.

    A "\u0000" in a name reads as U+FFFD, the replacement character, as the
    page reads it; the name is written back as it was. */
class UserPresetStore
{
public:
    /** A store kept in the given file. */
    explicit UserPresetStore (juce::File file);

    /** "User Presets.json" in the user's application-data folder, under
        "Quillon/TORVEL"; creates nothing. */
    static juce::File getUserPresetsFile();

    /** What a page loaded now starts from: the file's whole text when it is a
        file of at most maximumFileBytes (empty when it cannot be read), else
        "{}". Also notes what that page knows of the file. */
    juce::String startupText();

    /** Why a patch was not stored. In every case the file keeps exactly
        what it held. */
    enum class Refusal
    {
        none,
        badPatch,        ///< the patch is too long, not JSON or not an object
        unreadableFile,  ///< the file is there but cannot be read as presets
        tooLarge,        ///< the file, or the presets with the patch merged, exceed the size limit
        failedWrite      ///< the folder or the file could not be written
    };

    /** What became of a patch. */
    struct PatchResult
    {
        /** The text now in the file; nothing when nothing was stored. */
        std::optional<juce::String> stored;

        Refusal refusal = Refusal::none;
    };

    /** Merges a preset patch ({"put": {name: record}, "del": [names]}), after
        whatever is held, into what the file holds now and rewrites the file;
        anything else leaves the file as it is and says why. A patch that is
        usable but could not be stored is held with the rest. */
    PatchResult applyPatch (const juce::String& patchText);

    /** What is held for this run of the program, as one patch, and why the
        last patch that carried some of it was not stored; nothing before the
        first patch refused and after the next one stored. */
    struct Held
    {
        PresetPatch patch;
        Refusal refusal = Refusal::none;
    };

    const std::optional<Held>& getHeld() const noexcept;

    const juce::File& getFile() const noexcept { return file; }

    static constexpr juce::int64 maximumFileBytes = 1048575;
    static constexpr int maximumPatchLength = 1048575;
    static constexpr int maximumStoreLength = 1048575;
    static constexpr int maximumNameLength = PresetPatch::maximumNameLength;

private:
    struct Session;

    /** The presets the file holds now (none when there is no file), or why
        they cannot be read. */
    struct ReadResult
    {
        std::vector<StoredPreset> presets;
        Refusal refusal = Refusal::none;
    };

    ReadResult readPresets() const;

    bool write (const std::string& text) const;
    PatchResult refuse (PresetPatch patch, Refusal refusal);

    juce::File file;
    Session* session;   // the program's, for this file
};
} // namespace torvel
