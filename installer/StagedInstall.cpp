#include "StagedInstall.h"

#include "DestinationLock.h"
#include "SafeFiles.h"

namespace vek::app
{

namespace
{
    juce::File hiddenSibling (const juce::File& destination, const char* suffix)
    {
        return destination.getSiblingFile ("." + destination.getFileName() + suffix);
    }

    /** Puts the built copy in the destination's place, and can take it out
        again until the old copy is removed. */
    class BundleSwap
    {
    public:
        BundleSwap (const juce::File& stagingFolder, const juce::File& destinationFolder)
            : staging (stagingFolder), destination (destinationFolder), backup (hiddenSibling (destination, ".replaced"))
        {
        }

        bool perform()
        {
            hadOldCopy = safefiles::existsNoFollow (destination);

            if (! hadOldCopy)
                return safefiles::renameNoFollow (staging, destination);

            // Checked before the swap: an old copy that could not be removed
            // afterwards would be left hidden, and block every later install.
            if (! safefiles::makeRemovable (destination))
                return false;

            switch (safefiles::exchangeNoFollow (staging, destination))
            {
                case safefiles::Exchange::done:         oldCopy = staging; return true;
                case safefiles::Exchange::failed:       return false;
                case safefiles::Exchange::unsupported:  break;
            }

            // Without the exchange, two renames: a run killed between them
            // leaves no copy in place and the old one hidden as .NAME.replaced,
            // which the next run puts back first (restoreSetAside).
            if (! safefiles::renameNoFollow (destination, backup))
                return false;

            if (! safefiles::renameNoFollow (staging, destination))
            {
                safefiles::renameNoFollow (backup, destination);
                return false;
            }

            oldCopy = backup;
            return true;
        }

        /** Puts the old copy (or nothing) back; the new one goes to staging. */
        void undo()
        {
            if (oldCopy == staging)
            {
                safefiles::exchangeNoFollow (staging, destination);
                return;
            }

            safefiles::renameNoFollow (destination, staging);

            if (hadOldCopy)
                safefiles::renameNoFollow (backup, destination);
        }

        bool removeOldCopy() const   { return ! hadOldCopy || safefiles::removeTree (oldCopy); }

    private:
        const juce::File staging, destination, backup;
        juce::File oldCopy;
        bool hadOldCopy = false;
    };

    /** A run killed between the two renames of a swap without the exchange
        left the old copy set aside and none in its place: it goes back before
        anything else, so that no later failure can lose it. False when it is
        there and cannot be put back. */
    bool restoreSetAside (const juce::File& destination, const juce::File& setAside)
    {
        return safefiles::existsNoFollow (destination) || ! safefiles::existsNoFollow (setAside)
            || safefiles::renameNoFollow (setAside, destination);
    }

    /** The companion's new text written hidden beside its place; the file
        itself is untouched until putInPlace. */
    class StagedCompanion
    {
    public:
        explicit StagedCompanion (const CompanionFile& c)
            : companion (c), hidden (hiddenSibling (c.file, ".installing"))
        {
        }

        ~StagedCompanion()   { safefiles::removeTree (hidden); }

        /** Everything that can fail before the swap: the text, its hidden
            copy, and a place that takes a file (a folder there is not ours
            to replace). */
        bool prepare (const juce::File& staging)
        {
            if (! safefiles::removeLeftover (hidden) || safefiles::isFolderNoFollow (companion.file))
                return false;

            text = companion.textFor (staging);

            if (text.isEmpty())
                return true;

            companion.file.getParentDirectory().createDirectory();
            juce::FileOutputStream out (hidden);

            if (out.failedToOpen() || ! out.writeText (text, false, false, "\n"))
                return false;

            out.flush();
            return out.getStatus().wasOk();
        }

        /** One rename over the old file (or one removal): either the old
            file stays or the new one stands. */
        bool putInPlace() const
        {
            if (text.isEmpty())
                return safefiles::removeTree (companion.file);

            return safefiles::renameNoFollow (hidden, companion.file);
        }

    private:
        const CompanionFile& companion;
        const juce::File hidden;
        juce::String text;
    };
}

InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build,
                             const std::optional<CompanionFile>& companion)
{
    const auto folder = destination.getParentDirectory();

    if (const auto created = folder.createDirectory(); created.failed())
        return { false, 0, 0, "cannot create the folder " + folder.getFullPathName() + ": " + created.getErrorMessage() };

    // Another installer started at the same time waits here until this one is
    // done: both would build, swap and clear under the same hidden names.
    const DestinationLock lock (destination);

    if (! lock.isHeld())
        return { false, 0, 0, lock.problem() };

    // A staging copy or an old copy left by an interrupted run is ours to
    // clear, unless that old copy is the only one left.
    const auto staging = hiddenSibling (destination, ".installing");
    const auto setAside = hiddenSibling (destination, ".replaced");

    if (! restoreSetAside (destination, setAside) || ! safefiles::removeLeftover (staging)
        || ! safefiles::removeLeftover (setAside))
        return {};

    auto result = build (staging);
    std::optional<StagedCompanion> staged;

    if (companion.has_value() && result.ok)
        result.ok = staged.emplace (*companion).prepare (staging);

    BundleSwap swap (staging, destination);
    result.ok = result.ok && swap.perform();

    if (result.ok && staged.has_value() && ! staged->putInPlace())
    {
        swap.undo();
        result.ok = false;
    }

    result.ok = result.ok && swap.removeOldCopy();

    // The failed build, or what an undone swap took back.
    safefiles::removeTree (staging);
    return result;
}

} // namespace vek::app
