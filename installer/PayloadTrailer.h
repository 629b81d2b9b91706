#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vek::app
{

/** The end of a carrier file (normally the installer program) that holds an
    appended archive, numbers signed 64-bit little-endian:

    | part    | bytes | content                                                    |
    |---------|-------|------------------------------------------------------------|
    | archive | L     | a zip archive whose first 4 bytes are "PK\3\4"             |
    | length  | 8     | L, at least smallestArchive                                |
    | magic   | 8     | payloadMagic, "VEKPAYv1"                                   |
    | record  | 48    | the archive's digest record:                               |
    |         |       |  +0  8  digestRecordMagic, "VEKSUMv1"                      |
    |         |       |  +8  8  C, the digest's cover: smallestArchive <= C <= L   |
    |         |       |  +16 32 SHA-256 of the C + 8 bytes that end at the magic:  |
    |         |       |         the archive's last C bytes, then the length field  |

    The cover C reaches back at least to the archive's central directory, so
    the digest holds what only the directory says (which entries exist, their
    names, sizes, modes and places) and the length; each entry's content is
    held by its CRC-32, which the directory records. The release assembly
    (installer/release/assemble_release.py) writes the record.

    Anything may follow the record, as long as the magic lies within the last
    trailerSearchWindow bytes of the file.
*/
inline constexpr const char* payloadMagic = "VEKPAYv1";
inline constexpr const char* digestRecordMagic = "VEKSUMv1";
inline constexpr juce::int64 trailerSearchWindow = 262144;
inline constexpr juce::int64 smallestScannedCarrier = 64;
inline constexpr juce::int64 smallestArchive = 22;
inline constexpr int digestRecordSize = 48;

/** What the scan found: where the archive lies and what its record says. */
struct PayloadTrailer
{
    juce::Range<juce::int64> archive;
    juce::int64 coveredBytes = 0;
    std::array<juce::uint8, 32> digest {};
};

/** Looks for the trailer of an appended archive in the last 256 KiB of the
    stream. When several trailers lie in that window, the one nearest the end
    wins; a candidate with a short length, a start before the stream's
    beginning, no zip local-header signature at its start or no digest record
    after its magic is skipped. Reads at most the window plus four bytes per
    candidate.
*/
std::optional<PayloadTrailer> findPayloadTrailer (juce::InputStream& carrier);

/** Whether the bytes the trailer's record covers have its digest. Reads those
    bytes through once, holding none of them.
*/
bool digestMatches (juce::InputStream& carrier, const PayloadTrailer& trailer);

} // namespace vek::app
