// The release installer with one bit flipped, installed over a working copy:
// in what only its zip directory and trailer say (which entries exist, their
// names, modes, sizes and places, the end record, the length, the digest
// record), every damaged download either installs the release's own files
// and modes or is refused with the working copy and its desktop entry
// untouched; across the program part, which the digest record covers too,
// every one is refused. Installed in-process, as the console's install mode
// does, with the damaged file as the carrier.
#include "ConsoleModes.h"
#include "Payload.h"
#include "TestFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>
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

/** Where the release's archive and its zip directory begin: its trailer ends
    the file (the length, the magic, the 48-byte digest record) and its zip
    has no comment. */
struct ReleaseLayout
{
    explicit ReleaseLayout (const juce::File& release)
    {
        juce::FileInputStream in (release);
        const auto archiveEnd = in.getTotalLength() - 48 - 16;
        in.setPosition (archiveEnd);
        archiveStart = archiveEnd - in.readInt64();
        in.setPosition (archiveEnd - 22 + 16);
        directoryStart = archiveStart + (juce::uint32) in.readInt();
    }

    juce::int64 archiveStart, directoryStart;
};

/** A copy of the release installed twice over (into a reference folder and
    the prefix), and one bit of the copy flipped at a time. */
class ReleaseDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::File (TORVEL_RELEASE_INSTALLER).copyFileTo (release));

        // The desktop entry names the prefix, so the two installs differ there only.
        const auto reference = folder.root.getChildFile ("reference");
        ASSERT_EQ (installRelease (release, reference), exitcode::ok);
        ASSERT_EQ (installRelease (release, prefix), exitcode::ok);
        releaseFiles = contentTree (reference.getChildFile ("Applications"));
        entryText = entry.loadFileAsString();
        ASSERT_EQ (contentTree (prefix.getChildFile ("Applications")), releaseFiles);
        ASSERT_TRUE (entryText.contains ("Exec="));
        before = installedState (prefix);

        descriptor = ::open (release.getFullPathName().toRawUTF8(), O_RDWR);
        ASSERT_GE (descriptor, 0);
    }

    void TearDown() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    void flip (juce::int64 at, int bit)
    {
        unsigned char byte = 0;
        ASSERT_EQ (::pread (descriptor, &byte, 1, at), 1);
        byte ^= (unsigned char) (1 << bit);
        ASSERT_EQ (::pwrite (descriptor, &byte, 1, at), 1);
    }

    /** Installs with the bit at `at` flipped; true when that installed. Either
        way, what is installed is the release's own or what was there before. */
    bool installedWithFlip (juce::int64 at, int bit)
    {
        flip (at, bit);
        const auto code = installRelease (release, prefix);
        flip (at, bit);
        const auto where = "byte " + std::to_string (at) + " bit " + std::to_string (bit);

        if (code != exitcode::ok)
        {
            EXPECT_EQ (installedState (prefix), before) << where;
            return false;
        }

        EXPECT_EQ (contentTree (prefix.getChildFile ("Applications")), releaseFiles) << where;
        EXPECT_EQ (entry.loadFileAsString(), entryText) << where;
        before = installedState (prefix);
        return true;
    }

    test::TestFolder folder;
    const juce::File release = folder.root.getChildFile ("Quillon Installer");
    const juce::File prefix = folder.root.getChildFile ("prefix");
    const juce::File entry = prefix.getChildFile (".local/share/applications/TORVEL.desktop");
    std::map<std::string, std::pair<mode_t, juce::String>> releaseFiles;
    juce::String entryText;
    Tree before;
    int descriptor = -1;
};

TEST_F (ReleaseDownload, EveryBitFlipFromTheDirectoryOnInstallsTheReleaseOrNothing)
{
    const auto first = ReleaseLayout (release).directoryStart;
    const auto size = release.getSize();
    ASSERT_GT (size - first, 22 + 64);
    ASSERT_LT (size - first, 65536);
    int installed = 0, refused = 0;

    for (auto at = first; at < size; ++at)
        ++(installedWithFlip (at, 0) ? installed : refused);

    std::printf ("%lld flips: %d installed the release, %d refused\n", (long long) (size - first), installed, refused);
    EXPECT_GT (refused, 0);
}

TEST_F (ReleaseDownload, NoBitFlipAcrossTheProgramPartInstalls)
{
    const auto programEnd = ReleaseLayout (release).archiveStart;
    ASSERT_GT (programEnd, 1 << 20);

    // Its text "Applications" made "Appmications" would install the bundle elsewhere.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (release.loadFileAsData (bytes));
    const std::string_view whole (static_cast<const char*> (bytes.getData()), (size_t) programEnd);
    const auto text = whole.find ("Applications");
    ASSERT_NE (text, std::string_view::npos);

    // Spread evenly over the whole program part, each at another bit.
    constexpr int flips = 512;
    std::vector<std::pair<juce::int64, int>> places { { (juce::int64) text + 3, 0 }, { 0, 0 }, { programEnd - 1, 7 } };

    for (int i = 0; i < flips; ++i)
        places.emplace_back (programEnd * i / flips + 13 * i % (programEnd / flips), i % 8);

    int installed = 0;

    for (const auto& [at, bit] : places)
        installed += installedWithFlip (at, bit) ? 1 : 0;

    std::printf ("%d flips across %lld bytes of program: %d installed\n", (int) places.size(), (long long) programEnd, installed);
    EXPECT_EQ (installed, 0);
}

} // namespace
} // namespace vek::app
