// Folder mode: a bundle is a folder (or one file) below the resources folder.
// Links are never followed and special files never opened.
#include "Payload.h"

#include "BundlePath.h"
#include "BundleWriter.h"
#include "SafeFiles.h"

#include <filesystem>

namespace vek::app
{

namespace
{
    void addRegularFile (BundleWriter& writer, const std::filesystem::path& path, const juce::StringArray& segments)
    {
        const juce::File file (juce::String::fromUTF8 (path.string().c_str()));
        juce::FileInputStream content (file);

        // A file that cannot be opened refuses the bundle instead of being skipped, so a gap in
        // the copy does not go unnoticed.
        if (! content.openedOk())
        {
            writer.refuse();
            return;
        }

        writer.addFile (segments, content, content.getTotalLength(), safefiles::isExecutable (file));
    }
}

InstallResult Payload::installFromFolder (const juce::File& source, const juce::File* staging) const
{
    // Both tests look at the path itself, not at a link's target, and come before the writer
    // exists, so a missing or linked source touches nothing in staging.
    if (! safefiles::existsNoFollow (source) || safefiles::isSymbolicLinkNoFollow (source))
        return {};

    BundleWriter writer (staging);
    const std::filesystem::path root (source.getFullPathName().toStdString());
    std::error_code error;

    if (std::filesystem::is_regular_file (std::filesystem::symlink_status (root, error)))
    {
        // Empty segments stand for the bundle itself, which here is a single file and not a
        // folder.
        addRegularFile (writer, root, {});
        return writer.finish (false);
    }

    if (! std::filesystem::is_directory (std::filesystem::symlink_status (root, error)))
        return {};

    // The walk yields only what lies below the root, so the root folder has to be added
    // separately, and first.
    writer.addFolder ({});

    // The iterator does not descend through links to folders.
    for (std::filesystem::recursive_directory_iterator walk (root, error), end; ! error && walk != end; walk.increment (error))
    {
        const auto status = walk->symlink_status (error);
        // The path is made relative by its text alone, without asking the disk: "Contents/a" for
        // root "/r/X" and path "/r/X/Contents/a".
        const auto relative = juce::String::fromUTF8 (walk->path().lexically_relative (root).generic_string().c_str());
        const auto isFolder = std::filesystem::is_directory (status);
        const auto segments = segmentsBelowBundle (relative, isFolder);

        // A failed status must be recorded here, because the loop's increment clears the error
        // when it succeeds and the walk would go on as if nothing had happened.
        if (error || ! segments.has_value())
            writer.refuse();
        else if (isFolder)
            writer.addFolder (*segments);
        else if (std::filesystem::is_regular_file (status))
            addRegularFile (writer, walk->path(), *segments);
        else
            writer.refuse(); // a link, fifo, socket or device
    }

    // Catches a walk that could not start or broke off while advancing. Either ends the loop
    // early, and without this a partly listed bundle would pass as complete.
    if (error)
        writer.refuse();

    return writer.finish (false);
}

} // namespace vek::app
