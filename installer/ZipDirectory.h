#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace vek::app
{

/** The archive's central directory, read and checked apart from the
    framework's zip reader, which checks neither the directory nor the entries'
    local headers, and does not expose the CRC-32 each entry's content must
    have. The archive is handed to that reader only once this directory is
    sound, so it reads this directory and nothing more into memory.

    All numbers little-endian, offsets in bytes from the archive's first byte:
    - the end record is the last signature 0x06054b50 ("PK\5\6") within the
      archive's final 65,557 bytes (22 for the record, up to 65,535 of
      comment), and its comment reaches exactly to the archive's end; no other
      signature begins in the 21 bytes before it (the framework, searching
      backwards 22 bytes at a time, would take that one):
      +4 u16 disk number and +6 u16 the directory's disk, both 0,
      +8 u16 entries on this disk, +10 u16 entries, the same,
      +12 u32 size of the directory, +16 u32 its offset, +20 u16 comment length;
      the directory ends where the end record begins and is at most
      largestDirectory bytes long;
    - the directory is exactly that many records, back to back, filling it:
      +0 u32 signature 0x02014b50 ("PK\1\2"), +8 u16 flags, +10 u16 method,
      +16 u32 CRC-32 of the content, +20 u32 compressed size,
      +24 u32 uncompressed size, +28 u16 name length, +30 u16 extra length,
      +32 u16 comment length, +38 u32 external attributes (the Unix mode in
      the upper 16 bits), +42 u32 offset of the local header, +46 the name,
      then the extra field and the comment;
    - each entry's local header: +0 u32 signature 0x04034b50 ("PK\3\4"),
      +6 u16 flags, +8 u16 method, +14 u32 CRC-32, +18 u32 compressed size,
      +22 u32 uncompressed size, +26 u16 name length, +28 u16 extra length,
      +30 the name, the extra field, then the entry's data, which ends before
      the directory begins.
    An entry may be read only when its local header repeats its record's
    flags, method and name and, unless flag bit 3 (the CRC and sizes follow the
    data) is set, its CRC-32 and sizes; when it is stored (method 0, both sizes
    equal) or deflated (method 8), not encrypted (flag bit 0), and its name is
    plain text (archiveEntryName).
*/
class ZipDirectory
{
public:
    /** Reads the end record, the directory and every entry's local header of
        the archive that fills the stream.
    */
    explicit ZipDirectory (juce::InputStream& archive);

    /** Whether the end record and the directory are as described above. */
    bool isSound() const noexcept                { return sound; }

    /** Whether the framework's reader lists exactly these records: as many,
        each with the same name, uncompressed size and attributes.
    */
    bool agreesWith (const juce::ZipFile& listing) const;

    /** The recorded CRC-32 of the index-th listed entry, or nothing when that
        entry may not be read.
    */
    std::optional<juce::uint32> recordedCrc (int index, const juce::ZipFile::ZipEntry& listed) const;

    /** A directory larger than this is not read. */
    static constexpr juce::int64 largestDirectory = 16 * 1024 * 1024;

private:
    struct Record
    {
        std::string storedName;
        juce::int64 size, compressedSize, localHeader;
        juce::uint32 attributes, crc;
        int flags, method;
        bool readable;
    };

    bool matchesLocalHeader (juce::InputStream& archive, const Record& record) const;
    bool matches (const Record& record, const juce::ZipFile::ZipEntry& listed) const;

    std::vector<Record> records;
    juce::int64 directoryOffset = 0;
    bool sound = false;
};

} // namespace vek::app
