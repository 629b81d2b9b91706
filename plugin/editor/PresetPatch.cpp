/*
 * Reads, merges, applies and writes patches to the user's presets, carrying each record along as
 * JSON text. read fills the puts and dels, and append folds a later patch into them; both keep at
 * most one put for a name. applyTo changes a list of stored presets and notes in renames the
 * session saves it had to store under another name, which followRenames then uses to aim later
 * deletes at the right preset. Within a patch, deletes come before puts, both when merging and
 * when applying.
 */
#include "PresetPatch.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace torvel
{
namespace
{
    bool isHighSurrogate (char16_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
    bool isLowSurrogate (char16_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

    // Characters, not UTF-16 units: a surrogate pair is one.
    size_t characterCount (const std::u16string& text)
    {
        // Starts from the units and takes one off for each low surrogate right after a high one:
        // U+1F600 has two units and counts as 1. A lone surrogate still counts.
        size_t count = text.size();

        for (size_t i = 1; i < text.size(); ++i)
            if (isLowSurrogate (text[i]) && isHighSurrogate (text[i - 1]))
                --count;

        return count;
    }

    // A del element taken as text: a string's characters, a number as written.
    std::u16string textOf (const RawJson::Value& element)
    {
        if (element.kind == RawJson::Kind::string)
            return element.string;

        // The number 12 deletes the preset named "12", and 1.0 stays "1.0". Number text is plain
        // ASCII, so each byte widens to one unit.
        if (element.kind == RawJson::Kind::number)
            return std::u16string (element.text.begin(), element.text.end());

        // Any other kind gives an empty name, which read leaves out.
        return {};
    }

    template <typename List>
    auto findName (List& list, const std::u16string& name)
    {
        return std::find_if (list.begin(), list.end(), [&name] (const auto& entry) { return entry.name == name; });
    }
}

void StoredPreset::appendTo (std::string& objectText) const
{
    // A last character of '{' means that no member has been written yet; after {"a":{} it is '}',
    // so a comma is due.
    if (objectText.back() != '{')
        objectText += ',';

    objectText += nameText;
    objectText += ':';
    objectText += recordText;
}

std::u16string PresetPatch::nameOf (std::u16string characters)
{
    std::replace (characters.begin(), characters.end(), u'\0', u'\ufffd');
    return characters;
}

std::optional<PresetPatch> PresetPatch::read (const juce::String& patchText)
{
    const auto members = RawJson::readObject (patchText.toStdString());

    if (! members.has_value())
        return std::nullopt;

    PresetPatch result;

    for (const auto& member : *members)
    {
        if (member.name == u"del" && member.value.kind == RawJson::Kind::array)
        {
            // Repeated names may enter dels here; applyTo gathers them in a set, so they do no
            // more than one would.
            for (const auto& element : RawJson::readArray (member.value.text).value_or (std::vector<RawJson::Value>()))
                if (const auto name = nameOf (textOf (element)); ! name.empty())
                    result.dels.push_back (name);
        }
        else if (member.name == u"put" && member.value.kind == RawJson::Kind::object)
        {
            for (const auto& entry : RawJson::readObject (member.value.text).value_or (std::vector<RawJson::Member>()))
            {
                if (entry.value.kind != RawJson::Kind::object || characterCount (entry.name) > (size_t) maximumNameLength)
                    continue;

                Put put;
                put.name = nameOf (entry.name);
                put.nameText = entry.nameText;
                put.recordText = entry.value.text;

                // readObject has already merged equal names, but two that differ only in U+0000
                // against U+FFFD become equal through nameOf, so they are merged here, the later
                // one winning.
                if (auto same = findName (result.puts, put.name); same != result.puts.end())
                    *same = std::move (put);
                else
                    result.puts.push_back (std::move (put));
            }
        }
    }

    return result;
}

void PresetPatch::append (const PresetPatch& later)
{
    // The later deletes must run before the later puts: if this patch puts A and the later one
    // deletes and puts A, the old put goes and the new one stays.
    for (const auto& name : later.dels)
    {
        if (const auto put = findName (puts, name); put != puts.end())
            puts.erase (put);
        else if (std::find (dels.begin(), dels.end(), name) == dels.end())
            dels.push_back (name);
    }

    for (const auto& put : later.puts)
    {
        // The whole Put is replaced, its sessionSave flag included.
        if (auto same = findName (puts, put.name); same != puts.end())
            *same = put;
        else
            puts.push_back (put);
    }
}

void PresetPatch::markSessionSaves()
{
    for (auto& put : puts)
        put.sessionSave = true;
}

void PresetPatch::followRenames (PresetRenames& renames)
{
    for (auto& name : dels)
    {
        // With "A" mapped to "A (session save)", a delete of "A" becomes one of "A (session
        // save)", and the file's own "A" is left alone.
        if (const auto renamed = renames.find (name); renamed != renames.end())
        {
            name = renamed->second;
            renames.erase (renamed);
        }
    }
}

void PresetPatch::applyTo (std::vector<StoredPreset>& presets, PresetRenames& renames) const
{
    // Because deletes come first, a name both deleted and put is new by the time it is put: [A, B]
    // with A deleted and put again ends as [B, A].
    const std::unordered_set<std::u16string> deleted (dels.begin(), dels.end());
    presets.erase (std::remove_if (presets.begin(), presets.end(),
                                   [&deleted] (const StoredPreset& preset) { return deleted.count (preset.name) > 0; }),
                   presets.end());

    // Positions by name. They stay valid because from here on presets are only replaced in place
    // or added at the end.
    std::unordered_map<std::u16string, size_t> places;

    for (size_t i = 0; i < presets.size(); ++i)
        places.emplace (presets[i].name, i);

    // All put names are gathered beforehand so that a made-up name cannot take one that a later
    // put needs. If the puts are session save "A" and also "A (session save)", the former becomes
    // "A (session save 2)".
    std::unordered_set<std::u16string> putNames;

    for (const auto& put : puts)
        putNames.insert (put.name);

    for (const auto& put : puts)
    {
        const auto place = places.find (put.name);

        if (place == places.end())
        {
            // The size before push_back is the new preset's index. The preset is stored without
            // the sessionSave flag, which StoredPreset does not have.
            places.emplace (put.name, presets.size());
            presets.push_back (put);
        }
        else if (! put.sessionSave)
        {
            presets[place->second] = put;
        }
        else
        {
            const auto beside = besideName (put.name, [&] (const std::u16string& name)
                                            { return places.count (name) > 0 || putNames.count (name) > 0; });
            places.emplace (beside, presets.size());
            // The name's JSON text must be made anew to match the new name; the record goes over
            // unchanged.
            presets.push_back ({ beside, RawJson::quote (beside), put.recordText });
            renames[put.name] = beside;
        }
    }
}

bool PresetPatch::isEmpty() const
{
    return dels.empty() && puts.empty();
}

std::string PresetPatch::toJson (const char* error) const
{
    std::string text = "{\"put\":{";

    for (const auto& put : puts)
        put.appendTo (text);

    text += "},\"del\":[";

    for (size_t i = 0; i < dels.size(); ++i)
    {
        if (i > 0)
            text += ',';

        // Only the characters of a deleted name are held, so they are quoted again; one that came
        // as a number goes out as a string.
        text += RawJson::quote (dels[i]);
    }

    text += "]";

    // The error is written between the quotes unescaped, so it must hold no quote, backslash or
    // control character.
    if (error != nullptr)
        text += ",\"error\":\"" + std::string (error) + "\"";

    return text + "}";
}
} // namespace torvel
