// Folder mode: bundles are read from the resources folder beside the program.
#include "Item.h"
#include "Payload.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vek::app
{
namespace
{

// Gives each test a fresh folder with a two-file VST3 bundle and an Audio Unit that is a single
// file. The payload object is built before the constructor body writes them, and tests add more
// later, so bundles have to be looked up at the time of each call.
class FolderPayload : public ::testing::Test
{
protected:
    FolderPayload()
    {
        // The only file written with execute bits; the install test checks that they arrive on
        // this file and not on the other.
        folder.write ("Resources/Payload/VST3/Torvel.vst3/Contents/x86_64-linux/Torvel.so", juce::String::repeatedString ("b", 3000), 0755);
        folder.write ("Resources/Payload/VST3/Torvel.vst3/Contents/Resources/info.txt", "0123456789");
        folder.write ("Resources/Payload/AU/Tool.component", "single file bundle");
    }

    juce::File bundleFile (const juce::String& relative) const
    {
        return folder.root.getChildFile ("Resources/Payload/VST3/Torvel.vst3").getChildFile (relative);
    }

    juce::File destination() const   { return folder.root.getChildFile ("prefix/Torvel.vst3"); }

    // Plants an earlier install holding a file the new bundle lacks. If that file survives, the
    // new copy was merged in or never placed.
    juce::File oldCopyWithStaleFile() const
    {
        return folder.write ("prefix/Torvel.vst3/Contents/Stale/old.bin", "old copy");
    }

    // Must stay declared before the payload, whose initialiser uses its root.
    test::TestFolder folder;
    Payload payload { folder.root.getChildFile ("Resources") };
};

TEST_F (FolderPayload, VerifiesByReadingEveryFile)
{
    // An empty destination means verify: every file is read and counted but nothing is written.
    const auto result = payload.install ("VST3", "Torvel.vst3", juce::File());
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.files, 2);
    // 3000 bytes of the program plus 10 of info.txt.
    EXPECT_EQ (result.bytes, 3010);
    EXPECT_FALSE (destination().exists());

    const auto single = payload.install ("AU", "Tool.component", juce::File());
    EXPECT_TRUE (single.ok);
    EXPECT_EQ (single.files, 1);

    folder.root.getChildFile ("Resources/Payload/VST3/Empty.vst3").createDirectory();
    const auto empty = payload.install ("VST3", "Empty.vst3", juce::File());
    // A bundle folder without files is valid and counts zero, whereas a missing one fails.
    EXPECT_TRUE (empty.ok);
    EXPECT_EQ (empty.files, 0);
    EXPECT_FALSE (payload.install ("VST3", "Missing.vst3", juce::File()).ok);
}

TEST_F (FolderPayload, InstallReplacesTheOldCopyAndKeepsExecuteBits)
{
    const auto stale = oldCopyWithStaleFile();
    const auto result = payload.install ("VST3", "Torvel.vst3", destination());
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.files, 2);
    // The old copy is replaced as a whole, so files the new bundle does not have disappear.
    EXPECT_FALSE (stale.exists());
    EXPECT_EQ (destination().getChildFile ("Contents/Resources/info.txt").loadFileAsString(), "0123456789");

    // The mode bits are read with stat, and 0111 picks the execute bits of owner, group and
    // others.
    struct stat info {};
    ASSERT_EQ (::stat (destination().getChildFile ("Contents/x86_64-linux/Torvel.so").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_NE (info.st_mode & 0111, 0u);
    ASSERT_EQ (::stat (destination().getChildFile ("Contents/Resources/info.txt").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0111, 0u);
    EXPECT_EQ (destination().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counts hidden entries as well, unlike the line above, so a dot-named working folder left
    // beside the bundle would be noticed.
    EXPECT_EQ (destination().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

// A bundle fails as a whole if anything in it is neither a plain file nor a folder. The failure
// has to come before the installed copy is touched, and verifying must give the same verdict as
// installing.
TEST_F (FolderPayload, LinksAndSpecialFilesFailTheBundleAndKeepTheOldCopy)
{
    const auto outside = folder.write ("outside/secret.txt", "not part of the bundle");

    struct Case { const char* what; std::function<void()> plant; };
    // The object createSymbolicLink is called on is the target, its argument the link to make. A
    // plain open of the fifo for reading would wait for a writer, so code that does not check the
    // type first would hang here and not merely fail.
    const Case cases[] = {
        { "link out of the bundle", [&] { outside.getParentDirectory().createSymbolicLink (bundleFile ("Contents/out"), true); } },
        { "dangling link", [&] { folder.root.getChildFile ("gone").createSymbolicLink (bundleFile ("Contents/gone"), true); } },
        { "fifo", [&] { ::mkfifo (bundleFile ("Contents/pipe").getFullPathName().toRawUTF8(), 0644); } },
    };

    for (const auto& c : cases)
    {
        c.plant();
        // Written anew in each round, so every case starts with an old copy in place.
        const auto old = oldCopyWithStaleFile();

        EXPECT_FALSE (payload.install ("VST3", "Torvel.vst3", juce::File()).ok) << c.what;
        EXPECT_FALSE (payload.install ("VST3", "Torvel.vst3", destination()).ok) << c.what;
        EXPECT_EQ (old.loadFileAsString(), "old copy") << c.what;
        EXPECT_FALSE (destination().getChildFile ("Contents/out").exists()) << c.what;
        // The old bundle is the sole entry, hidden ones included, so a failed install leaves no
        // partial copy next to it.
        EXPECT_EQ (destination().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << c.what;

        // unlink removes a link itself and never its target. Each round planted one of the three
        // names, and the calls for the other two simply fail.
        for (const auto* planted : { "Contents/out", "Contents/gone", "Contents/pipe" })
            ::unlink (bundleFile (planted).getFullPathName().toRawUTF8());
    }

    // Checked after all rounds: neither installing nor cleaning up reached through the link.
    EXPECT_EQ (outside.loadFileAsString(), "not part of the bundle");
}

TEST_F (FolderPayload, ABundleThatIsALinkIsRefused)
{
    // write returns the file, so its parent is the complete bundle folder; the link to it is the
    // one thing wrong.
    const auto elsewhere = folder.write ("elsewhere/Linked.vst3/x.bin", "x").getParentDirectory();
    elsewhere.createSymbolicLink (folder.root.getChildFile ("Resources/Payload/VST3/Linked.vst3"), true);
    EXPECT_FALSE (payload.install ("VST3", "Linked.vst3", juce::File()).ok);
    EXPECT_FALSE (payload.install ("VST3", "Linked.vst3", folder.root.getChildFile ("prefix/Linked.vst3")).ok);
    EXPECT_FALSE (folder.root.getChildFile ("prefix/Linked.vst3").exists());
}

TEST_F (FolderPayload, ItemsAreListedPerFormatInNaturalOrder)
{
    for (const auto* name : { "B.vst3", "a10.vst3", "a2.vst3" })
        folder.root.getChildFile ("Resources/Payload/VST3").getChildFile (name).createDirectory();

    folder.write ("Resources/Payload/VST3/notes.txt", "not a bundle");

    const juce::File root ("/somewhere/root");
    juce::StringArray listed;

    for (const auto& item : payloadItems (payload, root))
        listed.add (item.label + " " + item.name + " " + item.destination.getFullPathName());

    // Numbers compare by value, so a2 precedes a10, and case is ignored, so "B" follows both. VST3
    // bundles come before Audio Units, whose folder on disk is Components, and notes.txt is left
    // out because it has no bundle extension.
    EXPECT_EQ (listed, juce::StringArray ({
        "VST3 a2.vst3 /somewhere/root/Library/Audio/Plug-Ins/VST3/a2.vst3",
        "VST3 a10.vst3 /somewhere/root/Library/Audio/Plug-Ins/VST3/a10.vst3",
        "VST3 B.vst3 /somewhere/root/Library/Audio/Plug-Ins/VST3/B.vst3",
        "VST3 Torvel.vst3 /somewhere/root/Library/Audio/Plug-Ins/VST3/Torvel.vst3",
        "Audio Unit Tool.component /somewhere/root/Library/Audio/Plug-Ins/Components/Tool.component" }));

    // A resources folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (payloadItems (Payload (folder.root.getChildFile ("nothing")), root).isEmpty());
}

} // namespace
} // namespace vek::app
