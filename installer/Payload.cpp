/*
 * Opens a zip archive inside a carrier file, or falls back to a resources folder, and reads single
 * named files out of whichever is in use. Opening runs from finding the byte range, through
 * checking the zip's directory, to handing the range to JUCE's zip reader; only then does the
 * archive replace the former one. A non-null archive pointer is what selects archive mode, and
 * reads then go through both the zip reader and the checked directory, which must describe the
 * same archive.
 */
#include "Payload.h"

#include "BundlePath.h"
#include "ChecksumStream.h"
#include "PayloadTrailer.h"
#include "SafeFiles.h"
#include "ZipDirectory.h"

namespace vek::app
{

namespace
{
    // On macOS the resources sit inside the application bundle; on Linux the
    // program is a plain executable and its resources folder lies beside it.
    juce::File defaultResourcesFolder()
    {
       #if JUCE_MAC
        return juce::File::getSpecialLocation (juce::File::currentApplicationFile).getChildFile ("Contents/Resources");
       #else
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Resources");
       #endif
    }
}

Payload& Payload::get()
{
    // Both statics are initialised once, in order, safely against concurrent first calls.
    static Payload payload (defaultResourcesFolder());
    // An executable without a trailer must not be taken whole as a zip, hence the false. The
    // result needs no check: when opening fails, the payload stays in folder mode.
    [[maybe_unused]] static const bool openedOwnExecutable
        = payload.open (juce::File::getSpecialLocation (juce::File::currentExecutableFile), false);
    return payload;
}

Payload::Payload (const juce::File& resourcesFolder)
    : resources (resourcesFolder)
{
}

Payload::~Payload() = default;

bool Payload::open (const juce::File& file, bool allowWholeFile)
{
    if (! safefiles::isRegularFile (file))
        return false;

    juce::FileInputStream carrier (file);

    if (! carrier.openedOk())
        return false;

    const auto trailer = findPayloadTrailer (carrier);

    if (! trailer.has_value() && ! allowWholeFile)
        return false;

    // Without a trailer the region is the whole file: 1000 bytes give the range 0 to 1000.
    const auto region = trailer.has_value() ? trailer->archive : juce::Range<juce::int64> (0, carrier.getTotalLength());
    auto source = std::make_unique<Region> (file, region.getStart(), region.getLength());
    const std::unique_ptr<juce::InputStream> stream (source->createInputStream());

    if (stream == nullptr)
        return false;

    // Checked before the framework's reader sees the archive: without an end
    // record it would read the whole file into memory looking for one.
    auto checked = std::make_unique<ZipDirectory> (*stream);

    if (! checked->isSound())
        return false;

    // The zip reader takes ownership of the source and opens its own streams from it, so the
    // carrier and the stream used for the checks may close when this method returns.
    auto zip = std::make_unique<juce::ZipFile> (source.release());

    if (zip->getNumEntries() < 1 || ! checked->agreesWith (*zip))
        return false;

    // The record covers the whole file up to it: the program, the archive and its trailer.
    intact = ! trailer.has_value() || digestMatches (carrier, *trailer);
    // Every return of false lies above, so a failed open changes no member. The two pointers are
    // replaced together because an entry's index is looked up in both.
    archive = std::move (zip);
    directory = std::move (checked);
    return true;
}

// Needs an open archive. An index out of range, or an entry for which the directory gives no
// checksum, returns null and leaves recordedCrc untouched.
std::unique_ptr<juce::InputStream> Payload::openEntry (int index, juce::uint32& recordedCrc) const
{
    const auto* entry = archive->getEntry (index);
    const auto crc = entry != nullptr ? directory->recordedCrc (index, *entry) : std::nullopt;

    if (! crc.has_value())
        return nullptr;

    recordedCrc = *crc;
    return std::unique_ptr<juce::InputStream> (archive->createStreamForEntry (index));
}

juce::MemoryBlock Payload::read (const juce::String& name) const
{
    std::unique_ptr<juce::InputStream> in;
    juce::int64 size = 0;
    std::optional<juce::uint32> recordedCrc;

    if (archive != nullptr)
    {
        int index = -1;

        // The search stops at the first match, so of two entries with the same name the earlier
        // one is read.
        for (int i = 0; i < archive->getNumEntries() && index < 0; ++i)
        {
            // Compared as plain text only, and exactly as stored.
            const auto& stored = archive->getEntry (i)->filename;

            if (archiveEntryName (stored) == name && ! stored.containsChar ('\\'))
                index = i;
        }

        if (index < 0)
            return {};

        size = archive->getEntry (index)->uncompressedSize;

        // Tested before anything is opened or reserved, as the size comes from the archive. The
        // limit is inclusive: 16777216 bytes are read, one more gives an empty block.
        if (size > (juce::int64) maximumReadSize)
            return {};

        juce::uint32 crc = 0;
        in = openEntry (index, crc);
        // Set even when opening failed; the null check on the stream below returns before the
        // value is used.
        recordedCrc = crc;
    }
    else
    {
        const auto file = resources.getChildFile (name);

        if (! safefiles::isRegularFile (file))
            return {};

        size = file.getSize();

        // A larger file leaves the stream null, which the shared check below turns into an empty
        // block.
        if (size <= (juce::int64) maximumReadSize)
            in = file.createInputStream();
    }

    if (in == nullptr)
        return {};

    juce::MemoryOutputStream out ((size_t) size);
    juce::int64 count = 0;
    ChecksumStream checked (*in);

    // The checksum is that of the bytes pulled through the wrapper, so it is compared only after
    // the copy has succeeded. A file from the folder has no recorded checksum and is held to its
    // size alone.
    if (! safefiles::copyExactly (checked, &out, size, count)
        || (recordedCrc.has_value() && checked.crc() != *recordedCrc))
        return {};

    return out.getMemoryBlock();
}

//==============================================================================
Payload::Region::Region (const juce::File& f, juce::int64 s, juce::int64 l)
    : file (f), start (s), length (l)
{
}

Payload::Region::~Region() = default;

juce::InputStream* Payload::Region::createInputStream()
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return nullptr;

    // The final true makes the subregion stream own the file stream. Its positions count from the
    // region's start: with a start of 5000, position 0 reads the file's byte 5000.
    return new juce::SubregionStream (stream.release(), start, length, true);
}

juce::InputStream* Payload::Region::createInputStreamFor (const juce::String&)
{
    return nullptr;
}

juce::int64 Payload::Region::hashCode() const
{
    // Mixing in the start lets two regions of one file that start at different places hash
    // differently.
    return file.hashCode64() ^ start;
}

} // namespace vek::app
