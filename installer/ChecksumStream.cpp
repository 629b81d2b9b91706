/*
 * Forwards reads to another stream and folds the delivered bytes into a running checksum. Both
 * checksum and position advance in read alone, so they count from this object's construction,
 * wherever the source stood then.
 */
#include "ChecksumStream.h"

#include <zlib.h>

namespace vek::app
{

ChecksumStream::ChecksumStream (juce::InputStream& s)
    : source (s), checksum ((juce::uint32) ::crc32 (0, nullptr, 0))
{
}

juce::int64 ChecksumStream::getTotalLength()   { return source.getTotalLength(); }
bool ChecksumStream::isExhausted()             { return source.isExhausted(); }
juce::int64 ChecksumStream::getPosition()      { return position; }

int ChecksumStream::read (void* destination, int maximumBytes)
{
    const auto got = source.read (destination, maximumBytes);

    // Zero or a negative result delivers no bytes; cast to uInt, a negative one would become a
    // huge length.
    if (got > 0)
    {
        checksum = (juce::uint32) ::crc32 (checksum, static_cast<const Bytef*> (destination), (uInt) got);
        position += got;
    }

    return got;
}

bool ChecksumStream::setPosition (juce::int64 newPosition)
{
    return newPosition == position;
}

} // namespace vek::app
