#include "UserPresetStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace torvel
{
/** What the store keeps for one file while the program runs. */
struct UserPresetStore::Session
{
    std::optional<Held> held;
    PresetRenames renames;    // for the page shown now: its session saves stored under other names
    bool pageBlind = false;   // the page shown now was handed none of the file's presets, though the file is there

    // Message thread only, like every store; never destroyed before the program ends.
    static Session& forFile (const juce::File& file)
    {
        static std::map<juce::String, Session> sessions;
        return sessions[file.getFullPathName()];
    }
};

UserPresetStore::UserPresetStore (juce::File fileToUse)
    : file (std::move (fileToUse)), session (&Session::forFile (file))
{
}

juce::File UserPresetStore::getUserPresetsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quillon")
        .getChildFile ("TORVEL")
        .getChildFile ("User Presets.json");
}

const std::optional<UserPresetStore::Held>& UserPresetStore::getHeld() const noexcept
{
    return session->held;
}

namespace
{
    /** What reading the presets file found. */
    struct FileText
    {
        enum class Status
        {
            read,
            missing,
            folder,
            unreadable,   ///< no plain file, or one that cannot be opened or read as text
            tooLarge
        };

        Status status;
        juce::String text;
    };

    bool holdsNulByte (const std::string& bytes)
    {
        const auto* data = bytes.data();
        const bool utf16 = bytes.size() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                                                 || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data));
        return ! utf16 && std::memchr (data, 0, bytes.size()) != nullptr;
    }

    // Opened without waiting: a pipe in the file's place would otherwise hold
    // the message thread until something wrote into it. Read only when it is a
    // plain file: a device need have no end.
    FileText readFileText (const juce::File& file, juce::int64 maximumBytes)
    {
        using Status = FileText::Status;
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            return { errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable, {} };

        const std::unique_ptr<int, void (*) (int*)> closer (new int (fd), [] (int* open) { ::close (*open); delete open; });
        struct stat info {};

        if (::fstat (fd, &info) != 0)
            return { Status::unreadable, {} };

        if (S_ISDIR (info.st_mode))
            return { Status::folder, {} };

        if (! S_ISREG (info.st_mode))
            return { Status::unreadable, {} };

        if (info.st_size > maximumBytes)
            return { Status::tooLarge, {} };

        std::string bytes;
        bytes.reserve ((size_t) info.st_size);
        char chunk[65536];

        for (;;)
        {
            const auto count = ::read (fd, chunk, sizeof (chunk));

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0)
                return { Status::unreadable, {} };

            if (count == 0)
                break;

            bytes.append (chunk, (size_t) count);

            if ((juce::int64) bytes.size() > maximumBytes)   // it grew while read
                return { Status::tooLarge, {} };
        }

        // The framework's strings end at a NUL: such a file would read as less than it holds.
        if (holdsNulByte (bytes))
            return { Status::unreadable, {} };

        return { Status::read, juce::String::createStringFromData (bytes.data(), (int) bytes.size()) };
    }

    /** The presets of a text that holds one JSON object (or nothing at all),
        in order: the entries whose values are objects. Two names that read
        as one (U+0000 and U+FFFD) are one preset, in the first one's place
        with the last one's record, as the page reads them. */
    std::optional<std::vector<StoredPreset>> presetsIn (const juce::String& text)
    {
        const auto bytes = text.toStdString();

        if (RawJson::isBlank (bytes))
            return std::vector<StoredPreset>();

        const auto members = RawJson::readObject (bytes);

        if (! members.has_value())
            return std::nullopt;

        std::vector<StoredPreset> presets;
        std::unordered_map<std::u16string, size_t> places;

        for (const auto& member : *members)
        {
            if (member.value.kind != RawJson::Kind::object)
                continue;

            StoredPreset preset { PresetPatch::nameOf (member.name), member.nameText, member.value.text };

            if (const auto place = places.find (preset.name); place != places.end())
            {
                presets[place->second].recordText = std::move (preset.recordText);
            }
            else
            {
                places.emplace (preset.name, presets.size());
                presets.push_back (std::move (preset));
            }
        }

        return presets;
    }

    std::string storeText (const std::vector<StoredPreset>& presets)
    {
        std::string text = "{";

        for (const auto& preset : presets)
            preset.appendTo (text);

        return text + "}";
    }
}

juce::String UserPresetStore::startupText()
{
    using Status = FileText::Status;
    const auto read = readFileText (file, maximumFileBytes);

    // A page loaded now: it knows the file's presets as they are now, by their own names.
    session->renames.clear();
    session->pageBlind = read.status != Status::missing && ! (read.status == Status::read && presetsIn (read.text).has_value());

    switch (read.status)
    {
        case Status::read:       return read.text;
        case Status::unreadable: return {};
        case Status::missing:
        case Status::folder:
        case Status::tooLarge:   break;
    }

    return "{}";
}

UserPresetStore::ReadResult UserPresetStore::readPresets() const
{
    using Status = FileText::Status;
    const auto read = readFileText (file, maximumFileBytes);

    // Anything but a readable presets object is left exactly as it is: the
    // user may still want what it holds.
    switch (read.status)
    {
        case Status::missing:    return {};
        case Status::tooLarge:   return { {}, Refusal::tooLarge };
        case Status::folder:
        case Status::unreadable: return { {}, Refusal::unreadableFile };
        case Status::read:       break;
    }

    auto presets = presetsIn (read.text);

    if (! presets.has_value())
        return { {}, Refusal::unreadableFile };

    return { std::move (*presets) };
}

UserPresetStore::PatchResult UserPresetStore::applyPatch (const juce::String& patchText)
{
    if (patchText.length() > maximumPatchLength)
        return { std::nullopt, Refusal::badPatch };

    auto patch = PresetPatch::read (patchText);

    if (! patch.has_value())
        return { std::nullopt, Refusal::badPatch };

    if (session->pageBlind)
        patch->markSessionSaves();

    patch->followRenames (session->renames);

    auto toStore = session->held.has_value() ? session->held->patch : PresetPatch();
    toStore.append (*patch);

    auto stored = readPresets();

    if (stored.refusal != Refusal::none)
        return refuse (std::move (toStore), stored.refusal);

    auto renames = session->renames;
    toStore.applyTo (stored.presets, renames);
    const auto text = storeText (stored.presets);   // ASCII: one character a byte

    if (text.size() > (size_t) maximumStoreLength)
        return refuse (std::move (toStore), Refusal::tooLarge);

    if (! write (text))
        return refuse (std::move (toStore), Refusal::failedWrite);

    session->held.reset();
    session->renames = std::move (renames);
    return { juce::String (text) };
}

UserPresetStore::PatchResult UserPresetStore::refuse (PresetPatch patch, Refusal refusal)
{
    // Saves the file did not take are session saves from now on.
    patch.markSessionSaves();
    session->held = Held { std::move (patch), refusal };
    return { std::nullopt, refusal };
}

bool UserPresetStore::write (const std::string& bytes) const
{
    // A link stays a link: the file it points at is the one replaced.
    const auto target = file.isSymbolicLink() ? file.getLinkedTarget() : file;

    if (! target.getParentDirectory().createDirectory())
        return false;

    // Written beside the file and renamed over it, so a crash or a full disk
    // mid-write leaves the previous presets in place.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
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
