#pragma once

// Writing frames (FrameCodec.h) to a stream socket, as every end of the web
// view's sockets does. Plain C++ and POSIX with no framework types.

#include "FrameCodec.h"

#include <string_view>

namespace torvel::web
{

/** Writes all the bytes, going on after interruptions, without SIGPIPE.
    False when the socket refused or ended part-way (or, with a send time
    limit set on it, stayed full past it). */
bool sendAll (int socket, std::string_view bytes);

/** Writes the whole frame, as sendAll does. */
bool sendFrame (int socket, const Frame& frame);

} // namespace torvel::web
