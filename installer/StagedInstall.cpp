#include "StagedInstall.h"

#include "SafeFiles.h"

namespace vek::app
{

namespace
{
    juce::File hiddenSibling (const juce::File& destination, const char* suffix)
    {
        return destination.getSiblingFile ("." + destination.getFileName() + suffix);
    }

    bool replaceWith (const juce::File& staging, const juce::File& destination)
    {
        const auto backup = hiddenSibling (destination, ".replaced");

        if (! safefiles::removeLeftover (backup))
            return false;

        // Checked before the swap: an old copy moved aside that then could not
        // be removed would be left hidden, and block every later install.
        const auto hadOldCopy = safefiles::existsNoFollow (destination);

        if (hadOldCopy && ! (safefiles::makeRemovable (destination) && safefiles::renameNoFollow (destination, backup)))
            return false;

        if (! safefiles::renameNoFollow (staging, destination))
        {
            if (hadOldCopy)
                safefiles::renameNoFollow (backup, destination);

            return false;
        }

        return ! hadOldCopy || safefiles::removeTree (backup);
    }

    /** The companion's hidden copy beside its place, written from the built
        bundle; the file itself is untouched. */
    class StagedCompanion
    {
    public:
        explicit StagedCompanion (const CompanionFile& c)
            : companion (c), hidden (hiddenSibling (c.file, ".installing"))
        {
        }

        ~StagedCompanion()   { safefiles::removeTree (hidden); }

        bool write (const juce::File& staging)
        {
            if (! safefiles::removeLeftover (hidden))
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

        bool putInPlace() const
        {
            if (text.isEmpty())
                return safefiles::removeLeftover (companion.file);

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
    destination.getParentDirectory().createDirectory();

    // A staging copy left by an interrupted run is ours to clear.
    const auto staging = hiddenSibling (destination, ".installing");

    if (! safefiles::removeLeftover (staging))
        return {};

    auto result = build (staging);
    std::optional<StagedCompanion> staged;

    if (companion.has_value() && result.ok)
        result.ok = staged.emplace (*companion).write (staging);

    result.ok = result.ok && replaceWith (staging, destination);

    if (staged.has_value() && result.ok)
        result.ok = staged->putInPlace();

    if (! result.ok)
        safefiles::removeTree (staging);

    return result;
}

} // namespace vek::app
