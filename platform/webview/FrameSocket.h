#pragma once

// Writing and reading frames (FrameCodec.h) on a stream socket, as every end
// of the web view's sockets does. Plain C++ and POSIX with no framework types.

#include "FrameCodec.h"

#include <cerrno>
#include <deque>
#include <string_view>
#include <sys/types.h>

namespace torvel::web
{

/** Writes all the bytes, going on after interruptions, without SIGPIPE.
    False when the socket refused or ended part-way (or, with a send time
    limit set on it, stayed full past it). */
bool sendAll (int socket, std::string_view bytes);

/** Writes the whole frame, as sendAll does. */
bool sendFrame (int socket, const Frame& frame);

/** Writes the whole frame as sendFrame does, passing the descriptor along with
    its first bytes (SCM_RIGHTS); the sender keeps its own. */
bool sendFrameWithDescriptor (int socket, const Frame& frame, int descriptor);

/** Descriptors that arrived with a stream's bytes, oldest first. */
using ReceivedDescriptors = std::deque<int>;

/** One read, as read() does. Descriptors passed with the bytes arrive
    close-on-exec and are appended to `descriptors`; without it (or past
    maxHeldDescriptors) they are closed at once. */
ssize_t receive (int socket, char* buffer, std::size_t size, ReceivedDescriptors* descriptors);

constexpr std::size_t maxHeldDescriptors = 4;

/** What one readFrames call found. */
enum class SocketRead
{
    open,    ///< read on (also after an interruption, or a non-blocking read that found nothing)
    ended,   ///< the socket has ended or failed
    corrupt  ///< the stream can no longer be decoded
};

/** Reads once what the socket has (waiting for it when the socket blocks) and
    hands every whole frame that completes to onFrame, in order. A descriptor
    passed with a frame is in `descriptors` by the time that frame completes. */
template <typename FrameHandler>
SocketRead readFrames (int socket, FrameDecoder& decoder, FrameHandler&& onFrame,
                       ReceivedDescriptors* descriptors = nullptr)
{
    char buffer[65536];
    const auto numRead = receive (socket, buffer, sizeof (buffer), descriptors);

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
