// Listing and installing the bundles of a payload: archive mode here, folder
// mode in PayloadFolder.cpp.
#include "Payload.h"

#include "BundleNames.h"
#include "BundlePath.h"
#include "BundleWriter.h"
#include "ChecksumStream.h"
#include "DesktopEntry.h"
#include "Item.h"
#include "StagedInstall.h"
#include "ZipDirectory.h"

namespace vek::app
{

namespace
{
    bool hasExecuteBit (const juce::ZipFile::ZipEntry& entry)
    {
        // The upper 16 bits of the external attributes hold the Unix mode.
        return ((entry.externalFileAttributes >> 16) & 0111) != 0;
    }
}

juce::StringArray Payload::items (const juce::String& folder, const juce::String& extension) const
{
    juce::StringArray names;

    if (archive != nullptr)
    {
        const auto prefix = "Payload/" + folder + "/";

        for (int i = 0; i < archive->getNumEntries(); ++i)
        {
            const auto name = archiveEntryName (archive->getEntry (i)->filename);

            if (! name.startsWith (prefix))
                continue;

            const auto bundle = name.substring (prefix.length()).upToFirstOccurrenceOf ("/", false, false);

            if (bundle.isNotEmpty() && bundle.endsWithIgnoreCase (extension))
                names.addIfNotAlreadyThere (bundle);
        }
    }
    else
    {
        const auto formatFolder = resources.getChildFile ("Payload").getChildFile (folder);

        for (const auto& child : formatFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*" + extension))
            names.add (child.getFileName());
    }

    names.sortNatural();
    return names;
}

InstallResult Payload::install (const juce::String& folder, const juce::String& name, const juce::File& destination) const
{
    // A damaged download writes nothing, not even a folder.
    if (! isSafeBundleName (name) || ! intact)
        return {};

    const auto verifying = destination == juce::File();
    const auto companion = folder == standaloneFolder && ! verifying ? desktopentry::forApplication (destination) : std::nullopt;

    if (archive != nullptr)
    {
        // Refused by its names alone, the bundle is neither read nor written.
        const auto entries = bundleEntries ("Payload/" + folder + "/" + name);

        if (! entries.has_value())
            return {};

        if (verifying)
            return installFromArchive (*entries, nullptr);

        return installStaged (destination, [&] (const juce::File& staging) { return installFromArchive (*entries, &staging); }, companion);
    }

    const auto source = resources.getChildFile ("Payload").getChildFile (folder).getChildFile (name);

    if (verifying)
        return installFromFolder (source, nullptr);

    return installStaged (destination, [&] (const juce::File& staging) { return installFromFolder (source, &staging); }, companion);
}

std::optional<std::vector<Payload::BundleEntry>> Payload::bundleEntries (const juce::String& bundlePrefix) const
{
    std::vector<BundleEntry> entries;
    BundleNames names;
    auto hasFile = false;

    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto& entry = *archive->getEntry (i);

        if (! storedNameIsBelow (entry.filename, bundlePrefix))
            continue;

        // A name that is not plain text reads as empty.
        const auto name = archiveEntryName (entry.filename);
        const auto isFolder = name.endsWithChar ('/');
        const auto segments = name.isEmpty() ? std::nullopt
                                             : segmentsBelowBundle (name.substring (bundlePrefix.length() + 1), isFolder);

        // Links are refused: one could point anywhere, and a later entry
        // below it would be written through it. Each entry must be one the
        // directory lets be read.
        if (! segments.has_value() || entry.isSymbolicLink || ! names.add (*segments, isFolder)
            || ! directory->recordedCrc (i, entry).has_value())
            return std::nullopt;

        hasFile = hasFile || ! isFolder;
        entries.push_back ({ i, *segments, isFolder });
    }

    // A bundle with no file in the archive is no bundle.
    if (! hasFile)
        return std::nullopt;

    return entries;
}

InstallResult Payload::installFromArchive (const std::vector<BundleEntry>& entries, const juce::File* staging) const
{
    BundleWriter writer (staging);

    for (const auto& bundleEntry : entries)
    {
        if (bundleEntry.isFolder)
        {
            writer.addFolder (bundleEntry.segments);
            continue;
        }

        const auto& entry = *archive->getEntry (bundleEntry.index);
        juce::uint32 recordedCrc = 0;
        const auto content = openEntry (bundleEntry.index, recordedCrc);

        if (content == nullptr)
        {
            writer.refuse();
            continue;
        }

        // The size alone would let a damaged download through: a flipped bit
        // in a stored entry, or in a compressed one that still inflates.
        ChecksumStream checked (*content);
        writer.addFile (bundleEntry.segments, checked, entry.uncompressedSize, hasExecuteBit (entry));

        if (checked.crc() != recordedCrc)
            writer.refuse();
    }

    return writer.finish (true);
}

} // namespace vek::app
