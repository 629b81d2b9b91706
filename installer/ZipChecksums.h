#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace vek::app
{

/** The CRC-32 each entry's content must have, as the archive's central
    directory records it. The framework's zip reader neither checks nor exposes
    it, so the installer reads the directory a second time for it.

    The central directory, all numbers little-endian, offsets in bytes:
    - the end record is the last signature 0x06054b50 ("PK\5\6") within the
      archive's final 65,557 bytes (22 for the record, up to 65,535 of comment):
      +10 u16 number of entries, +12 u32 size of the directory,
      +16 u32 offset of the directory from the archive's first byte;
    - the directory is that many records, back to back:
      +0 u32 signature 0x02014b50 ("PK\1\2"), +16 u32 CRC-32 of the content,
      +24 u32 uncompressed size, +28 u16 name length, +30 u16 extra length,
      +32 u16 comment length, +38 u32 external attributes, +46 the name, then
      the extra field and the comment.
    The zip reader lists the same records in the same order; an entry whose
    record disagrees with the listing (name, size or attributes) has no
    checksum, and so cannot be installed.
*/
class ZipChecksums
{
public:
    /** Reads the directory of the archive that fills the stream. A directory
        that cannot be read leaves no checksum at all.
    */
    explicit ZipChecksums (juce::InputStream& archive);

    /** The recorded CRC-32 of the index-th listed entry, or nothing. */
    std::optional<juce::uint32> recordedCrc (int index, const juce::ZipFile::ZipEntry& listed) const;

    /** A directory larger than this is not read. */
    static constexpr juce::int64 largestDirectory = 16 * 1024 * 1024;

private:
    struct Record
    {
        juce::String name;
        juce::int64 size;
        juce::uint32 attributes, crc;
    };

    std::vector<Record> records;
};

} // namespace vek::app
