// The staged install's swap and its companion file, in-process: a companion
// that cannot be put in place after the swap takes the new copy out again,
// and an old copy set aside by a swap killed between its two renames (on a
// file system without the exchange, stood in for by a test seam) is put back
// before anything else.
#include "SafeFiles.h"
#include "StagedInstall.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek::app
{
namespace
{

ino_t inode (const juce::File& file)
{
    struct stat info {};
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_ino;
}

class StagedInstall : public ::testing::Test
{
protected:
    InstallResult install (std::function<void()> beforeTheSwap)
    {
        const CompanionFile entry { companion, [beforeTheSwap] (const juce::File&)
        {
            beforeTheSwap();
            return juce::String ("new entry\n");
        } };

        return installStaged (destination, [] (const juce::File& staging)
        {
            const auto built = staging.createDirectory().wasOk() && staging.getChildFile ("new").replaceWithText ("new copy");
            return InstallResult { built, 1, 8 };
        }, entry);
    }

    /** Every name in the folder, hidden ones included. */
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        std::error_code error;

        for (const auto& child : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
            names.add (child.path().filename().string());

        names.sort (false);
        return names;
    }

    /** A plain install with no companion, whose build comes out whole or not. */
    InstallResult installBuilt (bool whole)
    {
        return installStaged (destination, [whole] (const juce::File& staging)
        {
            const auto built = staging.createDirectory().wasOk() && staging.getChildFile ("new").replaceWithText ("new copy");
            return InstallResult { built && whole, 1, 8 };
        });
    }

    test::TestFolder folder;
    const juce::File destination = folder.root.getChildFile ("Applications/T.app");
    const juce::File companion = folder.root.getChildFile ("entries/T.desktop");
};

TEST_F (StagedInstall, TheNewCopyAndItsCompanionReplaceTheOldOnes)
{
    folder.write ("Applications/T.app/old", "old copy");
    folder.write ("entries/T.desktop", "old entry\n");

    const auto result = install ([] {});
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (namesIn (destination), juce::StringArray ("new"));
    EXPECT_EQ (companion.loadFileAsString(), "new entry\n");
    EXPECT_EQ (namesIn (destination.getParentDirectory()), juce::StringArray ("T.app"));
    EXPECT_EQ (namesIn (companion.getParentDirectory()), juce::StringArray ("T.desktop"));
}

TEST_F (StagedInstall, ACompanionThatCannotBePutInPlaceAfterTheSwapPutsTheOldCopyBack)
{
    // The place checked before the swap turns into a folder before the entry goes in.
    const auto blockTheEntry = [this]
    {
        companion.deleteFile();
        companion.getChildFile ("kept").create();
    };

    for (const auto hadOldCopy : { true, false })
    {
        folder.root.getChildFile ("Applications").deleteRecursively();
        folder.root.getChildFile ("entries").deleteRecursively();
        folder.write ("entries/T.desktop", "old entry\n");
        const auto old = hadOldCopy ? folder.write ("Applications/T.app/old", "old copy") : juce::File();
        const auto oldInode = inode (destination);

        EXPECT_FALSE (install (blockTheEntry).ok) << hadOldCopy;
        EXPECT_EQ (namesIn (destination.getParentDirectory()), hadOldCopy ? juce::StringArray ("T.app") : juce::StringArray()) << hadOldCopy;
        EXPECT_EQ (namesIn (companion.getParentDirectory()), juce::StringArray ("T.desktop")) << hadOldCopy;

        if (hadOldCopy)
        {
            EXPECT_EQ (inode (destination), oldInode);
            EXPECT_EQ (namesIn (destination), juce::StringArray ("old"));
            EXPECT_EQ (old.loadFileAsString(), "old copy");
        }
    }
}

TEST_F (StagedInstall, AFolderInTheCompanionsPlaceFailsBeforeTheSwap)
{
    folder.write ("Applications/T.app/old", "old copy");
    folder.write ("entries/T.desktop/kept", "a folder of the user's");
    const auto oldInode = inode (destination);

    EXPECT_FALSE (install ([] {}).ok);
    EXPECT_EQ (inode (destination), oldInode);
    EXPECT_EQ (namesIn (destination), juce::StringArray ("old"));
    EXPECT_EQ (namesIn (destination.getParentDirectory()), juce::StringArray ("T.app"));
    EXPECT_EQ (companion.getChildFile ("kept").loadFileAsString(), "a folder of the user's");
}

TEST_F (StagedInstall, AnOldCopySetAsideByASwapKilledBetweenItsRenamesIsPutBackFirst)
{
    const auto old = folder.write ("Applications/T.app/old", "old copy");
    const auto oldInode = inode (destination);
    const auto applications = destination.getParentDirectory();

    // Without the exchange the swap is two renames; the run dies right after the first.
    const pid_t child = ::fork();

    if (child == 0)
    {
        safefiles::setTestSeams ({ true, [] (const juce::File&, const juce::File& to)
        {
            if (to.getFileName().endsWith (".replaced"))
                ::raise (SIGKILL);
        } });
        installBuilt (true);
        ::_exit (0);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "status " << status;
    EXPECT_EQ (namesIn (applications), juce::StringArray (".T.app.installing", ".T.app.lock", ".T.app.replaced"));

    // The next run fails as it builds; the old copy is back all the same.
    EXPECT_FALSE (installBuilt (false).ok);
    EXPECT_EQ (namesIn (applications), juce::StringArray ("T.app"));
    EXPECT_EQ (inode (destination), oldInode);
    EXPECT_EQ (old.loadFileAsString(), "old copy");

    // And one that comes out whole replaces it, still without the exchange.
    safefiles::setTestSeams ({ true, {} });
    EXPECT_TRUE (installBuilt (true).ok);
    safefiles::setTestSeams ({});
    EXPECT_EQ (namesIn (applications), juce::StringArray ("T.app"));
    EXPECT_EQ (namesIn (destination), juce::StringArray ("new"));
}

TEST_F (StagedInstall, ACopyInPlaceMakesASetAsideOneALeftover)
{
    // Killed after both renames: the new copy stands, the old one is stale.
    folder.write ("Applications/T.app/newer", "swapped in");
    folder.write ("Applications/.T.app.replaced/old", "old copy");

    EXPECT_FALSE (installBuilt (false).ok);
    EXPECT_EQ (namesIn (destination.getParentDirectory()), juce::StringArray ("T.app"));
    EXPECT_EQ (namesIn (destination), juce::StringArray ("newer"));
}

} // namespace
} // namespace vek::app
