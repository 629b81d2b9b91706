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
}

InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build)
{
    destination.getParentDirectory().createDirectory();

    // A staging copy left by an interrupted run is ours to clear.
    const auto staging = hiddenSibling (destination, ".installing");

    if (! safefiles::removeLeftover (staging))
        return {};

    auto result = build (staging);
    result.ok = result.ok && replaceWith (staging, destination);

    if (! result.ok)
        safefiles::removeTree (staging);

    return result;
}

} // namespace vek::app
