/*
 * Turns frames into bytes and back. encodeFrame() writes size, kind, id and body into one string;
 * FrameDecoder gathers received bytes in append() and cuts whole frames from them in next(), to be
 * called until it returns nothing. Both directions build integers by shifting, so the byte order
 * does not depend on the machine.
 */
#include "FrameCodec.h"

namespace torvel::web
{

namespace
{
    constexpr std::size_t headerBytes = 4;
    constexpr std::uint32_t fixedBytes = 5; // kind + id

    void putUint32 (std::string& out, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back (static_cast<char> ((value >> shift) & 0xffu));
    }

    std::uint32_t getUint32 (const char* bytes)
    {
        std::uint32_t value = 0;

        // Starts at the highest byte; the unsigned cast keeps a byte such as 0xff from being
        // sign-extended over the others.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char> (bytes[i]);

        return value;
    }
}

std::string encodeFrame (const Frame& frame)
{
    std::string out;
    out.reserve (headerBytes + fixedBytes + frame.body.size());
    // The size leaves out its own four bytes: a 3-byte body gives size 8 in a 12-byte frame.
    putUint32 (out, static_cast<std::uint32_t> (fixedBytes + frame.body.size()));
    out.push_back (static_cast<char> (frame.kind));
    putUint32 (out, frame.id);
    out += frame.body;
    return out;
}

std::string joinBody (std::string_view first, std::string_view second)
{
    std::string body;
    body.reserve (first.size() + 1 + second.size());
    body.append (first);
    body.push_back ('\0');
    body.append (second);
    return body;
}

std::optional<std::pair<std::string_view, std::string_view>> splitBody (std::string_view body)
{
    // The first '\0' splits, so the second part may hold more; both views last only as long as the
    // caller's bytes.
    const auto separator = body.find ('\0');

    if (separator == std::string_view::npos)
        return std::nullopt;

    return std::pair { body.substr (0, separator), body.substr (separator + 1) };
}

void FrameDecoder::append (const char* data, std::size_t numBytes)
{
    if (failed || numBytes == 0)
        return;

    // Drop what was already handed out before the buffer grows again.
    if (readPosition > 0)
    {
        pending.erase (0, readPosition);
        readPosition = 0;
    }

    pending.append (data, numBytes);
}

std::optional<Frame> FrameDecoder::next()
{
    if (failed)
        return std::nullopt;

    const auto available = pending.size() - readPosition;

    if (available < headerBytes)
        return std::nullopt;

    const auto size = getUint32 (pending.data() + readPosition);

    // Checked before waiting for the body, so a bad size fails at once; the lower bound also keeps
    // size - fixedBytes from wrapping.
    if (size < fixedBytes || size > maxFrameBytes)
    {
        failed = true;
        pending.clear();
        readPosition = 0;
        return std::nullopt;
    }

    // readPosition has not moved, so the next call reads the same size again.
    if (available < headerBytes + size)
        return std::nullopt;

    const char* start = pending.data() + readPosition + headerBytes;
    Frame frame;
    frame.kind = static_cast<FrameKind> (static_cast<unsigned char> (start[0]));
    frame.id = getUint32 (start + 1);
    frame.body.assign (start + fixedBytes, size - fixedBytes);
    readPosition += headerBytes + size;
    return frame;
}

} // namespace torvel::web
