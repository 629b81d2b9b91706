// The release installer with one bit flipped in what only its zip directory
// and trailer say (which entries exist, their names, modes, sizes and places,
// the end record, the length, the digest record): installed over a working
// copy, every damaged download either installs the release's own files and
// modes or is refused with the working copy and its desktop entry untouched.
// Installed in-process, as the console's install mode does.
#include "ConsoleModes.h"
#include "Payload.h"
#include "TestFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek::app
{
namespace
{

using Tree = std::map<std::string, std::tuple<ino_t, juce::int64, mode_t, juce::int64>>;

/** Every path below root with what shows whether it was touched. */
Tree touchedTree (const juce::File& root)
{
    Tree tree;
    const std::filesystem::path top (root.getFullPathName().toStdString());
    std::error_code error;

    for (std::filesystem::recursive_directory_iterator walk (top, error), end; ! error && walk != end; walk.increment (error))
    {
        struct stat info {};
        ::lstat (walk->path().c_str(), &info);
        tree[walk->path().lexically_relative (top).string()]
            = { info.st_ino, (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec, info.st_mode, (juce::int64) info.st_size };
    }

    return tree;
}

/** What an install changes: the folders' contents where the bundle and its
    desktop entry go (not the folders themselves, whose times a hidden copy
    built and removed again may change). */
Tree installedState (const juce::File& prefix)
{
    auto state = touchedTree (prefix.getChildFile ("Applications"));

    for (const auto& [path, touched] : touchedTree (prefix.getChildFile (".local/share/applications")))
        state["entries/" + path] = touched;

    return state;
}

/** Every path below root with its mode and, for files, its content's digest. */
std::map<std::string, std::pair<mode_t, juce::String>> contentTree (const juce::File& root)
{
    std::map<std::string, std::pair<mode_t, juce::String>> tree;

    for (const auto& [path, touched] : touchedTree (root))
    {
        const auto file = root.getChildFile (path);
        tree[path] = { std::get<2> (touched), file.existsAsFile() ? juce::SHA256 (file).toHexString() : juce::String() };
    }

    return tree;
}

int installRelease (const juce::File& release, const juce::File& prefix)
{
    Payload payload (release.getSiblingFile ("no resources"));
    payload.open (release, false);
    std::FILE* out = std::fopen ("/dev/null", "w");
    const auto code = runInstall (payload, prefix, true, out);
    std::fclose (out);
    return code;
}

/** Where the release's zip directory begins: its trailer ends the file (the
    length, the magic, the 48-byte digest record) and its zip has no comment. */
juce::int64 directoryStart (const juce::File& release)
{
    juce::FileInputStream in (release);
    const auto archiveEnd = in.getTotalLength() - 48 - 16;
    in.setPosition (archiveEnd);
    const auto length = in.readInt64();
    in.setPosition (archiveEnd - 22 + 16);
    return archiveEnd - length + (juce::uint32) in.readInt();
}

TEST (ReleaseDownload, EveryBitFlipFromTheDirectoryOnInstallsTheReleaseOrNothing)
{
    test::TestFolder folder;
    const auto release = folder.root.getChildFile ("Quillon Installer");
    ASSERT_TRUE (juce::File (TORVEL_RELEASE_INSTALLER).copyFileTo (release));

    // The desktop entry names the prefix, so the two installs differ there only.
    const auto reference = folder.root.getChildFile ("reference");
    const auto prefix = folder.root.getChildFile ("prefix");
    ASSERT_EQ (installRelease (release, reference), exitcode::ok);
    ASSERT_EQ (installRelease (release, prefix), exitcode::ok);
    const auto releaseFiles = contentTree (reference.getChildFile ("Applications"));
    const auto entry = prefix.getChildFile (".local/share/applications/TORVEL.desktop");
    const auto entryText = entry.loadFileAsString();
    ASSERT_EQ (contentTree (prefix.getChildFile ("Applications")), releaseFiles);
    ASSERT_TRUE (entryText.contains ("Exec="));

    const auto first = directoryStart (release);
    const auto size = release.getSize();
    ASSERT_GT (size - first, 22 + 64);
    ASSERT_LT (size - first, 65536);
    const auto descriptor = ::open (release.getFullPathName().toRawUTF8(), O_RDWR);
    ASSERT_GE (descriptor, 0);

    const auto flip = [descriptor] (juce::int64 at)
    {
        unsigned char byte = 0;
        ASSERT_EQ (::pread (descriptor, &byte, 1, at), 1);
        byte ^= 1;
        ASSERT_EQ (::pwrite (descriptor, &byte, 1, at), 1);
    };

    auto before = installedState (prefix);
    int installed = 0, refused = 0;

    for (auto at = first; at < size; ++at)
    {
        flip (at);
        const auto code = installRelease (release, prefix);
        flip (at);

        if (code == exitcode::ok)
        {
            ++installed;
            EXPECT_EQ (contentTree (prefix.getChildFile ("Applications")), releaseFiles) << "byte " << size - at << " from the end";
            EXPECT_EQ (entry.loadFileAsString(), entryText) << "byte " << size - at << " from the end";
            before = installedState (prefix);
        }
        else
        {
            ++refused;
            EXPECT_EQ (installedState (prefix), before) << "byte " << size - at << " from the end";
        }
    }

    ::close (descriptor);
    std::printf ("%lld flips: %d installed the release, %d refused\n", (long long) (size - first), installed, refused);
    EXPECT_GT (refused, 0);
}

} // namespace
} // namespace vek::app
