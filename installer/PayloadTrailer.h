#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vek::app
{

/** An archive appended to a carrier file ends with its length (8 bytes, signed
    little-endian) and this magic. Up to trailerSearchWindow - 16 bytes of
    anything may follow the magic.
*/
inline constexpr const char* payloadMagic = "VEKPAYv1";
inline constexpr juce::int64 trailerSearchWindow = 262144;
inline constexpr juce::int64 smallestScannedCarrier = 64;
inline constexpr juce::int64 smallestArchive = 22;

/** Looks for the trailer of an appended archive in the last 256 KiB of the
    stream and returns the archive's byte range, or nothing. When several
    trailers lie in that window, the one nearest the end wins; a candidate
    with a short length, a start before the stream's beginning or no zip
    local-header signature at its start is skipped.
    Reads at most the window plus four bytes per candidate.
*/
std::optional<juce::Range<juce::int64>> findPayloadTrailer (juce::InputStream& carrier);

} // namespace vek::app
