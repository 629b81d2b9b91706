/*
 * Finds an archive appended to a carrier by scanning the end of the stream backwards for a marker,
 * then testing the numbers around it against their own positions in the file. A second step hashes
 * the bytes that the found record covers and compares the digest. Both steps move the stream's
 * position, so a caller must seek before reading on.
 */
#include "PayloadTrailer.h"

#include <algorithm>

#include <cstring>

namespace vek::app
{

namespace
{
    constexpr juce::uint32 localFileHeaderSignature = 0x04034b50;
    constexpr int magicSize = 8;
    constexpr int lengthSize = 8;

    juce::int64 int64At (const char* bytes)
    {
        return (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes);
    }

    /** The record at `record`, which lies at recordOffset in the file, or
        nothing when there is none or it does not cover everything before it. */
    std::optional<PayloadTrailer> readRecord (const char* record, juce::int64 recordOffset, juce::Range<juce::int64> archive)
    {
        if (std::memcmp (record, digestRecordMagic, (size_t) magicSize) != 0)
            return std::nullopt;

        PayloadTrailer trailer { archive, int64At (record + magicSize), {} };

        // A record found at offset 5016 must itself say 5016. One moved to another offset, or
        // bytes that merely resemble a record, fail here.
        if (trailer.coveredBytes != recordOffset)
            return std::nullopt;

        std::memcpy (trailer.digest.data(), record + magicSize + lengthSize, trailer.digest.size());
        return trailer;
    }
}

std::optional<PayloadTrailer> findPayloadTrailer (juce::InputStream& carrier)
{
    const auto total = carrier.getTotalLength();
    const auto tail = juce::jmin (total, trailerSearchWindow);

    if (tail < smallestScannedCarrier)
        return std::nullopt;

    const auto windowStart = total - tail;

    if (! carrier.setPosition (windowStart))
        return std::nullopt;

    juce::HeapBlock<char> window ((size_t) tail);
    const auto bytesRead = carrier.read (window.get(), (int) tail);

    // Starts where the magic and the whole record still fit, and stops where the length field
    // before the magic still lies in the window. A full window of 262144 bytes starts at 262088. A
    // short or failed read makes the start smaller, down to no pass at all.
    for (auto i = bytesRead - magicSize - digestRecordSize; i >= lengthSize; --i)
    {
        if (std::memcmp (window.get() + i, payloadMagic, (size_t) magicSize) != 0)
            continue;

        const auto length = int64At (window.get() + i - lengthSize);

        if (length < smallestArchive)
            continue;

        // windowStart + i - lengthSize is never negative and length is positive,
        // so this cannot overflow.
        const auto start = windowStart + i - lengthSize - length;
        // With the length field at offset 5000 and a length of 4000, the archive runs from 1000 to
        // 5000, the magic lies at 5008 and the record at 5016.
        const auto trailer = readRecord (window.get() + i + magicSize, windowStart + i + magicSize, { start, start + length });

        if (start < 0 || ! trailer.has_value() || ! carrier.setPosition (start))
            continue;

        // Moving the stream here does not disturb the scan, which works on the window in memory.
        char signature[4] = {};

        if (carrier.read (signature, 4) == 4
            && juce::ByteOrder::littleEndianInt (signature) == localFileHeaderSignature)
            return trailer;
    }

    return std::nullopt;
}

bool digestMatches (juce::InputStream& carrier, const PayloadTrailer& trailer)
{
    // Without the processor's SHA instructions the framework's hash pulls 64 bytes at a time.
    juce::BufferedInputStream buffered (carrier, 65536);

    // The scan leaves the stream inside the archive, so it has to be rewound for the digest to
    // start at the file's first byte.
    if (trailer.coveredBytes > buffered.getTotalLength() || ! buffered.setPosition (0))
        return false;

    const auto digest = sha256 (buffered, trailer.coveredBytes);
    // A digest that could not be computed counts as a mismatch.
    return digest.has_value() && std::equal (digest->begin(), digest->end(), trailer.digest.begin());
}

} // namespace vek::app
