#pragma once

#include <juce_core/juce_core.h>

namespace vek::app
{

/** Passes a stream's bytes through, forward only, and keeps the CRC-32 (the
    zip archive's checksum, zlib's crc32) of every byte read so far.
*/
class ChecksumStream : public juce::InputStream
{
public:
    explicit ChecksumStream (juce::InputStream& source);

    juce::uint32 crc() const noexcept   { return checksum; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maximumBytes) override;
    juce::int64 getPosition() override;

    /** Only the current position: anything else would leave bytes unchecked. */
    bool setPosition (juce::int64 position) override;

private:
    juce::InputStream& source;
    juce::uint32 checksum;
    juce::int64 position = 0;
};

} // namespace vek::app
