#include "PayloadTrailer.h"

#include <juce_cryptography/juce_cryptography.h>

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

    /** The record after the magic at `record`, or nothing when there is none
        or its cover does not fit the archive. */
    std::optional<PayloadTrailer> readRecord (const char* record, juce::Range<juce::int64> archive)
    {
        if (std::memcmp (record, digestRecordMagic, (size_t) magicSize) != 0)
            return std::nullopt;

        PayloadTrailer trailer { archive, int64At (record + magicSize), {} };

        if (trailer.coveredBytes < smallestArchive || trailer.coveredBytes > archive.getLength())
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
        const auto trailer = readRecord (window.get() + i + magicSize, { start, start + length });

        if (start < 0 || ! trailer.has_value() || ! carrier.setPosition (start))
            continue;

        char signature[4] = {};

        if (carrier.read (signature, 4) == 4
            && juce::ByteOrder::littleEndianInt (signature) == localFileHeaderSignature)
            return trailer;
    }

    return std::nullopt;
}

bool digestMatches (juce::InputStream& carrier, const PayloadTrailer& trailer)
{
    const auto coveredStart = trailer.archive.getEnd() - trailer.coveredBytes;
    const auto coveredLength = trailer.coveredBytes + lengthSize;

    // The digest pulls 64 bytes at a time.
    juce::BufferedInputStream buffered (carrier, 65536);

    if (coveredStart < 0 || coveredStart + coveredLength > buffered.getTotalLength() || ! buffered.setPosition (coveredStart))
        return false;

    const auto digest = juce::SHA256 (buffered, coveredLength).getRawData();
    return digest.getSize() == trailer.digest.size()
        && std::memcmp (digest.getData(), trailer.digest.data(), trailer.digest.size()) == 0;
}

} // namespace vek::app
