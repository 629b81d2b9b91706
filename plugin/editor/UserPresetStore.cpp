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

    const auto parsed = web::parseJson (*text);

    if (! parsed.has_value() || parsed->getDynamicObject() == nullptr)
        return { {}, Refusal::unreadableFile };

    return { *parsed };
}

UserPresetStore::PatchResult UserPresetStore::applyPatch (const juce::String& patchText) const
{
    if (patchText.length() > maximumPatchLength)
        return { std::nullopt, Refusal::badPatch };

    const auto patch = web::parseJson (patchText);

    if (! patch.has_value() || patch->getDynamicObject() == nullptr)
        return { std::nullopt, Refusal::badPatch };

    const auto stored = readPresets();

    if (stored.refusal != Refusal::none)
        return { std::nullopt, stored.refusal };

    auto* presets = new juce::DynamicObject();
    juce::var result (presets);

    for (const auto& entry : stored.presets.getDynamicObject()->getProperties())
        if (entry.value.getDynamicObject() != nullptr)
            presets->setProperty (entry.name, entry.value);

    if (const auto* names = (*patch)["del"].getArray())
        for (const auto& name : *names)
            if (const auto text = name.toString(); text.isNotEmpty())
                presets->removeProperty (text);

    if (auto* put = (*patch)["put"].getDynamicObject())
        for (const auto& entry : put->getProperties())
        {
            const auto name = entry.name.toString();

            if (entry.value.getDynamicObject() != nullptr && name.isNotEmpty() && name.length() <= maximumNameLength)
                presets->setProperty (entry.name, entry.value);
        }

    const auto text = web::toJson (result);

    if (text.length() > maximumStoreLength)
        return { std::nullopt, Refusal::tooLarge };

    if (! write (text))
        return { std::nullopt, Refusal::failedWrite };

    return { text };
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
