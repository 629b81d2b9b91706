#pragma once

#include "RawJson.h"

#include <JuceHeader.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvel
{
/** One user preset as the store keeps it: its name, and its name and record
    as the JSON texts they came as. The record is never looked inside. */
struct StoredPreset
{
    std::u16string name;      ///< as the page reads it (see PresetPatch::nameOf)
    std::string nameText;     ///< the name as written
    std::string recordText;   ///< the record as written (compact)

    /** Adds "name":record to the text of an object being written (which
        holds at least its "{"). */
    void appendTo (std::string& objectText) const;
};

/** Session saves the file holds under other names than the page knows them
    by: the page's name to the stored one. */
using PresetRenames = std::map<std::u16string, std::u16string>;

/** A preset patch as the user preset store takes it: the names to delete, then
    the presets to put (in order), each record kept as the text it came as.
    Only what a store keeps is held: deletes of names that are not empty,
    records that are objects under names of at most maximumNameLength
    characters. */
class PresetPatch
{
public:
    struct Put : StoredPreset
    {
        /** A session save (one the file could not take when it was made, or
            one made by a page that was shown none of the file's presets):
            when the file turns out to hold a preset of the same name, the
            page never showed that one, so this is stored beside it under a
            name of its own (besideName) instead of replacing it. */
        bool sessionSave = false;
    };

    /** Reads {"put": {name: record}, "del": [names]}; nothing when the text
        is not one JSON object. Members of the wrong kind count as empty. */
    static std::optional<PresetPatch> read (const juce::String& patchText);

    /** Adds a later patch. Its puts replace this patch's of the same name
        where they stand, or go last. A later delete of a name this patch puts
        takes back that put and nothing else: the preset was never stored, so
        no preset of that name in the file is one the page showed (a delete of
        the file's own, made before the put, stays). Other deletes are kept. */
    void append (const PresetPatch& later);

    /** Every put becomes a session save. */
    void markSessionSaves();

    /** Deletes of names the page knows a stored preset by go to the name it
        is stored under; those names are then the page's no longer. */
    void followRenames (PresetRenames& renames);

    /** Deletes, then puts into presets (in the file's order): a put replaces
        the preset of its name where it stands, or goes last; a session save
        whose name the presets still hold goes last under besideName, and
        renames maps its name to that one. */
    void applyTo (std::vector<StoredPreset>& presets, PresetRenames& renames) const;

    bool isEmpty() const;

    /** {"put": {...}, "del": [...]}, and "error": error when one is given:
        the patch as a page reads it. */
    std::string toJson (const char* error = nullptr) const;

    /** A name as the page reads it: U+0000 becomes U+FFFD, as the page reads
        names with it (the framework's strings cannot hold it). */
    static std::u16string nameOf (std::u16string characters);

    /** "NAME (session save)", or "NAME (session save 2)" and so on, the first
        that isTaken refuses, cut short at the name's end to fit the longest
        name a page lists. */
    template <typename Taken>
    static std::u16string besideName (const std::u16string& name, Taken isTaken);

    static constexpr int maximumNameLength = 60;
    static constexpr int listedNameLength = 50;

private:
    std::vector<Put> puts;
    std::vector<std::u16string> dels;
};

template <typename Taken>
std::u16string PresetPatch::besideName (const std::u16string& name, Taken isTaken)
{
    for (int count = 1;; ++count)
    {
        std::string suffixText = " (session save";

        if (count > 1)
            suffixText += ' ' + std::to_string (count);

        suffixText += ')';
        const std::u16string suffix (suffixText.begin(), suffixText.end());
        auto base = name.substr (0, (size_t) listedNameLength - suffix.size());

        // Never half a surrogate pair at the cut.
        if (base.size() < name.size() && ! base.empty() && base.back() >= 0xd800 && base.back() <= 0xdbff)
            base.pop_back();

        if (const auto candidate = base + suffix; ! isTaken (candidate))
            return candidate;
    }
}
} // namespace torvel
