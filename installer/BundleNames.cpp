#include "BundleNames.h"

namespace vek::app
{

bool BundleNames::add (const juce::StringArray& segments, bool isFolder)
{
    juce::String path;

    // Every folder the path lies in, the bundle itself first.
    for (const auto& segment : segments)
    {
        const auto [known, added] = kinds.emplace (path, Kind::impliedFolder);

        if (! added && known->second == Kind::file)
            return false;

        path << "/" << segment;
    }

    const auto [known, added] = kinds.emplace (path, isFolder ? Kind::namedFolder : Kind::file);

    if (added)
        return true;

    // A folder other entries lie in may still be named itself, once.
    if (isFolder && known->second == Kind::impliedFolder)
    {
        known->second = Kind::namedFolder;
        return true;
    }

    return false;
}

} // namespace vek::app
