#pragma once

// Writing and reading frames (FrameCodec.h) on a stream socket, as every end
// of the web view's sockets does. Plain C++ and POSIX with no framework types.

#include "FrameCodec.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace torvel::web
{

/** Writes all the bytes, going on after interruptions, without SIGPIPE.
    False when the socket refused or ended part-way (or, with a send time
    limit set on it, stayed full past it). */
bool sendAll (int socket, std::string_view bytes);

/** Writes the whole frame, as sendAll does. */
bool sendFrame (int socket, const Frame& frame);

/** What one readFrames call found. */
enum class SocketRead
{
    open,    ///< read on (also after an interruption, or a non-blocking read that found nothing)
    ended,   ///< the socket has ended or failed
    corrupt  ///< the stream can no longer be decoded
};

/** Reads once what the socket has (waiting for it when the socket blocks) and
    hands every whole frame that completes to onFrame, in order. */
template <typename FrameHandler>
SocketRead readFrames (int socket, FrameDecoder& decoder, FrameHandler&& onFrame)
{
    char buffer[65536];
    const auto numRead = ::read (socket, buffer, sizeof (buffer));

    if (numRead < 0 && (errno == EINTR || errno == EAGAIN))
        return SocketRead::open;

    if (numRead <= 0)
        return SocketRead::ended;

    decoder.append (buffer, static_cast<std::size_t> (numRead));

    while (auto frame = decoder.next())
        onFrame (std::move (*frame));

    return decoder.hasFailed() ? SocketRead::corrupt : SocketRead::open;
}

} // namespace torvel::web
