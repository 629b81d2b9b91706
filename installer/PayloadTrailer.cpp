#include "PayloadTrailer.h"

#include <cstring>

namespace vek::app
{

namespace
{
    constexpr juce::uint32 localFileHeaderSignature = 0x04034b50;
    constexpr int magicSize = 8;
    constexpr int lengthSize = 8;
}

std::optional<juce::Range<juce::int64>> findPayloadTrailer (juce::InputStream& carrier)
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

    if (bytesRead < magicSize + lengthSize)
        return std::nullopt;

    for (auto i = bytesRead - magicSize; i >= lengthSize; --i)
    {
        if (std::memcmp (window.get() + i, payloadMagic, (size_t) magicSize) != 0)
            continue;

        const auto length = (juce::int64) juce::ByteOrder::littleEndianInt64 (window.get() + i - lengthSize);

        if (length < smallestArchive)
            continue;

        // windowStart + i - lengthSize is never negative and length is positive,
        // so this cannot overflow.
        const auto start = windowStart + i - lengthSize - length;

        if (start < 0 || ! carrier.setPosition (start))
            continue;

        char signature[4] = {};

        if (carrier.read (signature, 4) == 4
            && juce::ByteOrder::littleEndianInt (signature) == localFileHeaderSignature)
            return juce::Range<juce::int64> (start, start + length);
    }

    return std::nullopt;
}

} // namespace vek::app
