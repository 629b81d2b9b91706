#include "UserPresetStore.h"

#include "JsonText.h"

namespace torvel
{
UserPresetStore::UserPresetStore (juce::File fileToUse) : file (std::move (fileToUse)) {}

juce::File UserPresetStore::getUserPresetsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quillon")
        .getChildFile ("TORVEL")
        .getChildFile ("User Presets.json");
}

namespace
{
    std::optional<juce::String> readWholeText (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return std::nullopt;

        return in.readEntireStreamAsString();
    }

    /** The text with every "\u0000" escape written "\ufffd". A backslash and
        the character after it are taken as one, so "\\u0000" (a backslash,
        then the letters) stays as it is. */
    juce::String withoutNulEscapes (const juce::String& text)
    {
        if (! text.contains ("\\u0000"))
            return text;

        // UTF-8 bytes: no byte of a character beyond ASCII is a backslash.
        const auto bytes = text.toStdString();
        std::string result;
        result.reserve (bytes.size());

        for (size_t i = 0; i < bytes.size(); ++i)
        {
            result += bytes[i];

            if (bytes[i] != '\\' || i + 1 == bytes.size())
                continue;

            if (bytes.compare (i + 1, 5, "u0000") == 0)
            {
                result += "ufffd";
                i += 5;
            }
            else
            {
                result += bytes[++i];
            }
        }

        return juce::String::fromUTF8 (result.data(), (int) result.size());
    }
}

juce::String UserPresetStore::startupText() const
{
    if (! file.existsAsFile() || file.getSize() > maximumFileBytes)
        return "{}";

    return readWholeText (file).value_or (juce::String());
}

UserPresetStore::ReadResult UserPresetStore::readPresets() const
{
    const auto empty = [] { return ReadResult { juce::var (new juce::DynamicObject()) }; };

    if (! file.exists())
        return empty();

    // Anything but a readable presets object is left exactly as it is: the
    // user may still want what it holds.
    if (! file.existsAsFile())
        return { {}, Refusal::unreadableFile };

    if (file.getSize() > maximumFileBytes)
        return { {}, Refusal::tooLarge };

    const auto text = readWholeText (file);

    if (! text.has_value())
        return { {}, Refusal::unreadableFile };

    if (text->trim().isEmpty())
        return empty();

    const auto parsed = web::parseJson (withoutNulEscapes (*text));

    if (! parsed.has_value() || parsed->getDynamicObject() == nullptr)
        return { {}, Refusal::unreadableFile };

    return { *parsed };
}

UserPresetStore::PatchResult UserPresetStore::applyPatch (const juce::String& patchText)
{
    if (patchText.length() > maximumPatchLength)
        return { std::nullopt, Refusal::badPatch };

    const auto parsed = web::parseJson (patchText);
    const auto patch = parsed.has_value() ? PresetPatch::read (*parsed) : std::nullopt;

    if (! patch.has_value())
        return { std::nullopt, Refusal::badPatch };

    auto toStore = held.has_value() ? held->patch : PresetPatch();
    toStore.append (*patch);

    const auto stored = readPresets();

    if (stored.refusal != Refusal::none)
        return refuse (std::move (toStore), stored.refusal);

    auto* presets = new juce::DynamicObject();
    juce::var result (presets);

    for (const auto& entry : stored.presets.getDynamicObject()->getProperties())
        if (entry.value.getDynamicObject() != nullptr)
            presets->setProperty (entry.name, entry.value);

    toStore.applyTo (*presets);
    const auto text = web::toJson (result);

    if (text.length() > maximumStoreLength)
        return refuse (std::move (toStore), Refusal::tooLarge);

    if (! write (text))
        return refuse (std::move (toStore), Refusal::failedWrite);

    held.reset();
    return { text };
}

UserPresetStore::PatchResult UserPresetStore::refuse (PresetPatch patch, Refusal refusal)
{
    held = Held { std::move (patch), refusal };
    return { std::nullopt, refusal };
}

bool UserPresetStore::write (const juce::String& text) const
{
    // A link stays a link: the file it points at is the one replaced.
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    if (! target.getParentDirectory().createDirectory())
        return false;

    // Written beside the file and renamed over it, so a crash or a full disk
    // mid-write leaves the previous presets in place.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto bytes = text.toStdString();  // ASCII: the writer escapes everything else
    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (bytes.data(), bytes.size()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != (juce::int64) bytes.size())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace torvel
