// Listing and installing the bundles of a payload: archive mode here, folder
// mode in PayloadFolder.cpp.
#include "Payload.h"

#include "BundlePath.h"
#include "BundleWriter.h"
#include "ChecksumStream.h"
#include "DesktopEntry.h"
#include "Item.h"
#include "StagedInstall.h"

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
        const auto prefix = "Payload/" + folder + "/" + name;

        if (verifying)
            return installFromArchive (prefix, nullptr);

        return installStaged (destination, [&] (const juce::File& staging) { return installFromArchive (prefix, &staging); }, companion);
    }

    const auto source = resources.getChildFile ("Payload").getChildFile (folder).getChildFile (name);

    if (verifying)
        return installFromFolder (source, nullptr);

    return installStaged (destination, [&] (const juce::File& staging) { return installFromFolder (source, &staging); }, companion);
}

InstallResult Payload::installFromArchive (const juce::String& bundlePrefix, const juce::File* staging) const
{
    BundleWriter writer (staging);

    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto& entry = *archive->getEntry (i);
        const auto name = archiveEntryName (entry.filename);

        if (! storedNameIsBelow (entry.filename, bundlePrefix))
            continue;

        if (name.isEmpty())
        {
            writer.refuse(); // a name that is not plain text
            continue;
        }

        const auto isFolder = name.endsWithChar ('/');
        const auto segments = segmentsBelowBundle (name.substring (bundlePrefix.length() + 1), isFolder);

        // Links are refused: one could point anywhere, and a later entry
        // below it would be written through it.
        if (! segments.has_value() || entry.isSymbolicLink)
        {
            writer.refuse();
            continue;
        }

        if (isFolder)
        {
            writer.addFolder (*segments);
            continue;
        }

        juce::uint32 recordedCrc = 0;
        const auto content = openEntry (i, recordedCrc);

        if (content == nullptr)
        {
            writer.refuse();
            continue;
        }

        // The size alone would let a damaged download through: a flipped bit
        // in a stored entry, or in a compressed one that still inflates.
        ChecksumStream checked (*content);
        writer.addFile (*segments, checked, entry.uncompressedSize, hasExecuteBit (entry));

        if (checked.crc() != recordedCrc)
            writer.refuse();
    }

    return writer.finish (true);
}

} // namespace vek::app
