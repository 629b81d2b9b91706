#include "FrameSocket.h"

#include <cerrno>
#include <sys/socket.h>

namespace torvel::web
{

bool sendFrame (int socket, const Frame& frame)
{
    const auto bytes = encodeFrame (frame);
    std::size_t written = 0;

    while (written < bytes.size())
    {
        const auto sent = ::send (socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent <= 0)
            return false;

        written += static_cast<std::size_t> (sent);
    }

    return true;
}

} // namespace torvel::web
