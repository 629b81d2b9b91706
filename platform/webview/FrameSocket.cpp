#include "FrameSocket.h"

#include <cerrno>
#include <sys/socket.h>

namespace torvel::web
{

bool sendAll (int socket, std::string_view bytes)
{
    while (! bytes.empty())
    {
        const auto sent = ::send (socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent <= 0)
            return false;

        bytes.remove_prefix (static_cast<std::size_t> (sent));
    }

    return true;
}

bool sendFrame (int socket, const Frame& frame)
{
    return sendAll (socket, encodeFrame (frame));
}

} // namespace torvel::web
