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

        if (safefiles::existsNoFollow (backup) && ! safefiles::removeTree (backup))
            return false;

        const auto hadOldCopy = safefiles::existsNoFollow (destination);

        if (hadOldCopy && ! safefiles::renameNoFollow (destination, backup))
            return false;

        if (! safefiles::renameNoFollow (staging, destination))
        {
            if (hadOldCopy)
                safefiles::renameNoFollow (backup, destination);

            return false;
        }

        if (hadOldCopy)
            safefiles::removeTree (backup);

        return true;
    }
}

InstallResult installStaged (const juce::File& destination,
                             const std::function<InstallResult (const juce::File& staging)>& build)
{
    destination.getParentDirectory().createDirectory();

    // A staging copy left by an interrupted run is ours to clear.
    const auto staging = hiddenSibling (destination, ".installing");

    if (safefiles::existsNoFollow (staging) && ! safefiles::removeTree (staging))
        return {};

    auto result = build (staging);
    result.ok = result.ok && replaceWith (staging, destination);

    if (! result.ok)
        safefiles::removeTree (staging);

    return result;
}

} // namespace vek::app
