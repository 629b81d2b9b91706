/*
 * Reads the CRC-32 values recorded in a ZIP archive's central directory. The constructor has
 * findDirectory locate the directory through the end record, loads it whole and fills records in
 * directory order; recordedCrc then answers lookups from memory. Where the directory cannot be
 * found or read, records stays empty and lookups return nothing.
 */
#include "ZipChecksums.h"

namespace vek::app
{

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
    constexpr int endRecordSize = 22;
    constexpr int longestComment = 65535;
    constexpr int directoryRecordSize = 46;

    juce::uint32 u32 (const char* at)   { return juce::ByteOrder::littleEndianInt (at); }
    juce::uint16 u16 (const char* at)   { return juce::ByteOrder::littleEndianShort (at); }

    struct Directory
    {
        juce::int64 offset, size;
        int entries;
    };

    std::optional<Directory> findDirectory (juce::InputStream& archive)
    {
        const auto total = archive.getTotalLength();
        // The end record may be followed by a comment, so it starts at most 65557 bytes before the
        // end.
        const auto tail = juce::jmin (total, (juce::int64) (endRecordSize + longestComment));

        if (tail < endRecordSize || ! archive.setPosition (total - tail))
            return std::nullopt;

        juce::HeapBlock<char> window ((size_t) tail);

        if (archive.read (window.get(), (int) tail) != (int) tail)
            return std::nullopt;

        // Searches backwards, starting where a record without a comment would be. The first
        // signature met settles the result, even if its values are then rejected.
        for (auto i = tail - endRecordSize; i >= 0; --i)
        {
            const auto* record = window.get() + i;

            if (u32 (record) != endRecordSignature)
                continue;

            const Directory directory { (juce::int64) u32 (record + 16), (juce::int64) u32 (record + 12), (int) u16 (record + 10) };
            const auto endRecordAt = total - tail + i;

            // The directory has to end before the end record begins, and its size is limited
            // before the constructor allocates memory for it.
            if (directory.offset + directory.size > endRecordAt || directory.size > ZipChecksums::largestDirectory)
                return std::nullopt;

            return directory;
        }

        return std::nullopt;
    }
}

ZipChecksums::ZipChecksums (juce::InputStream& archive)
{
    const auto directory = findDirectory (archive);

    if (! directory.has_value() || ! archive.setPosition (directory->offset))
        return;

    juce::MemoryBlock bytes;

    if (archive.readIntoMemoryBlock (bytes, (ssize_t) directory->size) != (size_t) directory->size)
        return;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (juce::int64) bytes.getSize();
    juce::int64 position = 0;

    // A damaged or cut-off record ends the loop, but those already read are kept.
    for (int i = 0; i < directory->entries && position + directoryRecordSize <= size; ++i)
    {
        const auto* record = data + position;
        const auto nameLength = (juce::int64) u16 (record + 28);

        if (u32 (record) != directoryRecordSignature || position + directoryRecordSize + nameLength > size)
            break;

        records.push_back ({ juce::String::fromUTF8 (record + directoryRecordSize, (int) nameLength),
                             (juce::int64) u32 (record + 24), u32 (record + 38), u32 (record + 16) });

        // Skips the extra field and comment too: a 10-byte name with 4 extra bytes and no comment
        // advances 60.
        position += directoryRecordSize + nameLength + u16 (record + 30) + u16 (record + 32);
    }
}

std::optional<juce::uint32> ZipChecksums::recordedCrc (int index, const juce::ZipFile::ZipEntry& listed) const
{
    if (index < 0 || (size_t) index >= records.size())
        return std::nullopt;

    const auto& record = records[(size_t) index];

    // The index alone does not prove that both listings mean the same entry, so name, size and
    // attributes must agree as well.
    if (record.name != listed.filename || record.size != listed.uncompressedSize
        || record.attributes != listed.externalFileAttributes)
        return std::nullopt;

    return record.crc;
}

} // namespace vek::app
