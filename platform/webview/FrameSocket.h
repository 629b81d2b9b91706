#pragma once

// Writing frames (FrameCodec.h) to a stream socket, as every end of the web
// view's sockets does. Plain C++ and POSIX with no framework types.

#include "FrameCodec.h"

namespace torvel::web
{

/** Writes the whole frame, going on after interruptions, without SIGPIPE.
    False when the socket refused or ended part-way (or, with a send time
    limit set on it, stayed full past it). */
bool sendFrame (int socket, const Frame& frame);

} // namespace torvel::web
