/*
 * Reads a zip's end record and central directory into records, then checks each record against the
 * local header it points to. The constructor does all the stream work; later queries use only the
 * stored records. A failed check on the end record or directory leaves sound false, while one on a
 * single entry only leaves that record not readable. agreesWith compares records alone and does
 * not consult sound, so a caller needs isSound as well.
 */
#include "ZipDirectory.h"

#include "BundlePath.h"

namespace vek::app
{

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
    constexpr juce::uint32 localHeaderSignature = 0x04034b50;
    constexpr int endRecordSize = 22;
    constexpr int longestComment = 65535;
    constexpr int directoryRecordSize = 46;
    constexpr int localHeaderSize = 30;
    // How far before the end record the framework's backward search may
    // find a signature first.
    constexpr int searchStep = endRecordSize - 1;
    constexpr int encryptedFlag = 1 << 0;
    constexpr int dataDescriptorFlag = 1 << 3;
    constexpr int stored = 0, deflated = 8;

    juce::uint32 u32 (const char* at)   { return juce::ByteOrder::littleEndianInt (at); }
    juce::uint16 u16 (const char* at)   { return juce::ByteOrder::littleEndianShort (at); }

    struct EndRecord
    {
        juce::int64 offset, size;
        int entries;
    };

    std::optional<EndRecord> findEndRecord (juce::InputStream& archive)
    {
        const auto total = archive.getTotalLength();
        const auto tail = (int) juce::jmin (total, (juce::int64) (endRecordSize + longestComment));

        if (tail < endRecordSize || ! archive.setPosition (total - tail))
            return std::nullopt;

        juce::HeapBlock<char> window ((size_t) tail);

        if (archive.read (window.get(), tail) != tail)
            return std::nullopt;

        auto at = tail - 4;

        while (at >= 0 && u32 (window.get() + at) != endRecordSignature)
            --at;

        // A signature that begins in the last 21 bytes leaves no room for a whole record; the
        // archive is then refused, not searched further back.
        if (at < 0 || at > tail - endRecordSize)
            return std::nullopt;

        const auto* record = window.get() + at;

        for (auto before = juce::jmax (0, at - searchStep); before < at; ++before)
            if (u32 (window.get() + before) == endRecordSignature)
                return std::nullopt;

        const EndRecord end { (juce::int64) u32 (record + 16), (juce::int64) u32 (record + 12), (int) u16 (record + 10) };
        const auto endRecordAt = total - tail + at;

        // The first test ties the record to the archive's end: with a 100-byte comment, at must be
        // tail - 122. Offset and size are 64-bit here, so their sum cannot wrap, and the size
        // limit is applied before the constructor reads the directory into memory.
        if (at + endRecordSize + u16 (record + 20) != tail || u16 (record + 4) != 0 || u16 (record + 6) != 0
            || u16 (record + 8) != end.entries || end.offset + end.size != endRecordAt || end.size > ZipDirectory::largestDirectory)
            return std::nullopt;

        return end;
    }
}

ZipDirectory::ZipDirectory (juce::InputStream& archive)
{
    const auto end = findEndRecord (archive);

    if (! end.has_value() || ! archive.setPosition (end->offset))
        return;

    juce::MemoryBlock bytes;

    if (archive.readIntoMemoryBlock (bytes, (ssize_t) end->size) != (size_t) end->size)
        return;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (juce::int64) bytes.getSize();
    juce::int64 position = 0;

    for (int i = 0; i < end->entries; ++i)
    {
        // position never passes size, so this pointer is at most one past the end. The length test
        // must stay first in the condition below, because u32 reads through the pointer.
        const auto* record = data + position;

        if (position + directoryRecordSize > size || u32 (record) != directoryRecordSignature)
            return;

        const auto nameLength = (juce::int64) u16 (record + 28);
        const auto recordSize = directoryRecordSize + nameLength + u16 (record + 30) + u16 (record + 32);

        if (position + recordSize > size)
            return;

        // The values follow the order of Record's members, so the uncompressed size at +24 comes
        // before the compressed size at +20. readable stays false until the last loop decides it.
        records.push_back ({ std::string (record + directoryRecordSize, (size_t) nameLength),
                             (juce::int64) u32 (record + 24), (juce::int64) u32 (record + 20), (juce::int64) u32 (record + 42),
                             u32 (record + 38), u32 (record + 16), u16 (record + 8), u16 (record + 10), false });
        position += recordSize;
    }

    if (position != size)
        return;

    // Must be set before the loop below: matchesLocalHeader uses it as the upper bound for headers
    // and data, and at its initial 0 every entry would fail.
    directoryOffset = end->offset;
    sound = true;

    for (auto& record : records)
        record.readable = isPlainText (record.storedName.data(), record.storedName.size())
                       && (record.flags & encryptedFlag) == 0
                       && ((record.method == stored && record.compressedSize == record.size) || record.method == deflated)
                       && matchesLocalHeader (archive, record);
}

bool ZipDirectory::matchesLocalHeader (juce::InputStream& archive, const Record& record) const
{
    char header[localHeaderSize];

    if (record.localHeader + localHeaderSize > directoryOffset || ! archive.setPosition (record.localHeader)
        || archive.read (header, localHeaderSize) != localHeaderSize)
        return false;

    // With the descriptor flag the local header may leave these at zero.
    const auto agrees = [&] (juce::int64 local, juce::int64 recorded)
    {
        // Zero is excused only with the descriptor flag; any other value must match even then.
        return local == recorded || (local == 0 && (record.flags & dataDescriptorFlag) != 0);
    };

    const auto nameLength = (juce::int64) u16 (header + 26);
    // A header at 0 with a 9-byte name, no extra field and 100 compressed bytes gives 0 + 30 + 9 +
    // 0 + 100 = 139, which may not exceed directoryOffset.
    const auto dataEnd = record.localHeader + localHeaderSize + nameLength + u16 (header + 28) + record.compressedSize;

    if (u32 (header) != localHeaderSignature || u16 (header + 6) != record.flags || u16 (header + 8) != record.method
        || ! agrees (u32 (header + 14), record.crc) || ! agrees (u32 (header + 18), record.compressedSize)
        || ! agrees (u32 (header + 22), record.size)
        || nameLength != (juce::int64) record.storedName.size() || dataEnd > directoryOffset)
        return false;

    // The stream still stands just after the 30 fixed bytes, where the name begins, so no other
    // read or seek may come in between. The names are compared as raw bytes.
    std::string name ((size_t) nameLength, '\0');
    return archive.read (name.data(), (int) nameLength) == (int) nameLength && name == record.storedName;
}

bool ZipDirectory::matches (const Record& record, const juce::ZipFile::ZipEntry& listed) const
{
    return juce::String::fromUTF8 (record.storedName.data(), (int) record.storedName.size()) == listed.filename
        && record.size == listed.uncompressedSize && record.attributes == listed.externalFileAttributes;
}

bool ZipDirectory::agreesWith (const juce::ZipFile& listing) const
{
    if ((size_t) listing.getNumEntries() != records.size())
        return false;

    // The equal counts keep each index valid for getEntry. Records are paired by position, so the
    // order of the listing matters too.
    for (size_t i = 0; i < records.size(); ++i)
        if (! matches (records[i], *listing.getEntry ((int) i)))
            return false;

    return true;
}

std::optional<juce::uint32> ZipDirectory::recordedCrc (int index, const juce::ZipFile::ZipEntry& listed) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (! sound || index < 0 || (size_t) index >= records.size())
        return std::nullopt;

    const auto& record = records[(size_t) index];

    if (! record.readable || ! matches (record, listed))
        return std::nullopt;

    return record.crc;
}

} // namespace vek::app
