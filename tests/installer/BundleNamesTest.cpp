// The paths of one bundle's entries: listed once each, never a file and a
// folder at once, whatever order the archive lists them in.
#include "BundleNames.h"

#include <gtest/gtest.h>

namespace vek::app
{
namespace
{

/** Paths below the bundle, in archive order; a trailing "/" makes a folder entry. */
bool acceptsAll (std::initializer_list<const char*> paths)
{
    BundleNames names;

    for (juce::String path : paths)
    {
        const auto isFolder = path.endsWithChar ('/');
        juce::StringArray segments;
        segments.addTokens (isFolder ? path.dropLastCharacters (1) : path, "/", {});

        if (! names.add (segments, isFolder))
            return false;
    }

    return true;
}

TEST (BundleNames, EachPathOnceAndOfOneKind)
{
    struct Case { const char* what; std::initializer_list<const char*> paths; bool accepted; };
    const Case cases[] = {
        { "files and their folders", { "/", "Contents/", "Contents/a", "Contents/b", "x" }, true },
        { "folders named after what lies in them", { "Contents/a/b", "Contents/a/", "Contents/" }, true },
        { "folders never named", { "a/b/c", "a/d" }, true },
        { "one file, the bundle itself", { "" }, true },
        { "a file twice", { "Contents/a", "Contents/a" }, false },
        { "a folder named twice", { "Contents/", "Contents/" }, false },
        { "the bundle's folder named twice", { "/", "x", "/" }, false },
        { "a file below a file", { "Contents/a", "Contents/a/b" }, false },
        { "a file where a folder was", { "Contents/a/b", "Contents/a" }, false },
        { "a folder where a file was", { "Contents/a", "Contents/a/" }, false },
        { "the bundle a file and a folder", { "", "x" }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (acceptsAll (c.paths), c.accepted) << c.what;
}

} // namespace
} // namespace vek::app
