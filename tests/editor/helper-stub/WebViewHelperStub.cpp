// Stands in for the web view helper program where no display is at hand: it
// answers at once with a plug-ready frame and a burst of numbered page
// messages ("0", "1", ...), then reads until the channel closes.

#include "FrameCodec.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int burstLength = 200;

bool sendFrame (int channel, torvel::web::FrameKind kind, const std::string& body)
{
    const auto bytes = torvel::web::encodeFrame ({ kind, 0, body });
    std::size_t written = 0;

    while (written < bytes.size())
    {
        const auto sent = ::send (channel, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent <= 0)
            return false;

        written += static_cast<std::size_t> (sent);
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    int channel = -1;

    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--channel-fd") == 0)
            channel = std::atoi (argv[i + 1]);

    if (channel < 0)
        return 2;

    bool open = sendFrame (channel, torvel::web::FrameKind::plugReady, "0");

    for (int i = 0; open && i < burstLength; ++i)
        open = sendFrame (channel, torvel::web::FrameKind::pageMessage, std::to_string (i));

    for (char buffer[4096];;)
    {
        const auto numRead = ::read (channel, buffer, sizeof (buffer));

        if (numRead == 0 || (numRead < 0 && errno != EINTR))
            return 0;
    }
}
