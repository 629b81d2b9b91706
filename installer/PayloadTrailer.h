#pragma once

#include "Sha256.h"

#include <juce_core/juce_core.h>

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
    | record  | 48    | the file's digest record:                                  |
    |         |       |  +0  8  digestRecordMagic, "VEKSUMv1"                      |
    |         |       |  +8  8  C, the record's own offset in the file             |
    |         |       |  +16 32 SHA-256 of the file's first C bytes                |

    The digest covers everything before the record: the program that carries
    the archive, the archive itself (entries, local headers and central
    directory), the length and the magic. So a download damaged anywhere up
    to the record fails it, the program part included; the installer checks
    it when it opens the file, before anything is written. It tells damage, not
    intent: whoever rewrites the file can write a matching record. Each
    entry's content is also held by its CRC-32, which the directory records.
    The release assembly (installer/release/assemble_release.py) writes the
    record.

    Anything may follow the record, as long as the magic lies within the last
    trailerSearchWindow bytes of the file; it is not covered and never read
    as part of the payload.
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
    Sha256Digest digest {};
};

/** Looks for the trailer of an appended archive in the last 256 KiB of the
    stream. When several trailers lie in that window, the one nearest the end
    wins; a candidate with a short length, a start before the stream's
    beginning, no zip local-header signature at its start, or no digest record
    after its magic that covers exactly the bytes before it, is skipped. Reads
    at most the window plus four bytes per candidate.
*/
std::optional<PayloadTrailer> findPayloadTrailer (juce::InputStream& carrier);

/** Whether the file's first coveredBytes (everything before the record) have
    the record's digest. Reads them through once, holding none of them: the
    whole carrier, so this costs a read of the file and its SHA-256.
*/
bool digestMatches (juce::InputStream& carrier, const PayloadTrailer& trailer);

} // namespace vek::app
