// Stands in for the web view helper program where no display is at hand: it
// answers at once with a plug-ready frame, whose body lists the descriptors it
// holds from 3 up ("3"), and a burst of numbered page messages ("0", "1",
// ...), then reads until the channel closes. An event socket passed on the
// channel (FrameKind::eventSocket) replaces the one it reads, and it says so
// as a page message: "event socket, close-on-exec" (or "..., inherited", or
// "no event socket" when the frame carried none). Every frame that arrives on
// the event socket goes back on the channel as a page message with the frame's
// body; one whose body is "close" closes the event socket after that, as a web
// process that ends does. A script (FrameKind::evaluate) "exit" ends the stub,
// as a helper that dies does.

#include "FrameSocket.h"
#include "HelperLaunch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
constexpr int burstLength = 200;

bool sendFrame (int channel, torvel::web::FrameKind kind, const std::string& body)
{
    return torvel::web::sendFrame (channel, { kind, 0, body });
}

// The descriptors this process holds from 3 up, in order, as "3 4".
std::string heldDescriptors()
{
    std::set<int> held;

    if (DIR* folder = ::opendir ("/proc/self/fd"))
    {
        while (const dirent* entry = ::readdir (folder))
            if (const int fd = std::atoi (entry->d_name); fd >= 3 && fd != ::dirfd (folder))
                held.insert (fd);

        ::closedir (folder);
    }

    std::string text;

    for (const int fd : held)
        text += (text.empty() ? "" : " ") + std::to_string (fd);

    return text;
}
} // namespace

int main (int argc, char** argv)
{
    const int channel = torvel::web::channelArgument (argc, argv);

    if (channel < 0)
        return 2;

    bool open = sendFrame (channel, torvel::web::FrameKind::plugReady, heldDescriptors());

    for (int i = 0; open && i < burstLength; ++i)
        open = sendFrame (channel, torvel::web::FrameKind::pageMessage, std::to_string (i));

    torvel::web::FrameDecoder channelFrames, eventFrames;
    torvel::web::ReceivedDescriptors received;
    pollfd watched[] = { { channel, POLLIN, 0 }, { -1, POLLIN, 0 } };

    const auto onChannelFrame = [&] (const torvel::web::Frame& frame)
    {
        if (frame.kind == torvel::web::FrameKind::evaluate && frame.body == "exit")
            std::_Exit (0);

        if (frame.kind != torvel::web::FrameKind::eventSocket)
            return;

        if (watched[1].fd >= 0)
            ::close (watched[1].fd);

        watched[1].fd = -1;
        eventFrames = {};

        if (received.empty())
        {
            sendFrame (channel, torvel::web::FrameKind::pageMessage, "no event socket");
            return;
        }

        watched[1].fd = received.front();
        received.pop_front();
        const bool closeOnExec = (::fcntl (watched[1].fd, F_GETFD) & FD_CLOEXEC) != 0;
        sendFrame (channel, torvel::web::FrameKind::pageMessage,
                   closeOnExec ? "event socket, close-on-exec" : "event socket, inherited");
    };

    for (;;)
    {
        if (::poll (watched, 2, -1) < 0 && errno != EINTR)
            return 1;

        if (watched[1].fd >= 0 && watched[1].revents != 0)
        {
            const auto echo = [&] (const torvel::web::Frame& frame)
            {
                sendFrame (channel, torvel::web::FrameKind::pageMessage, frame.body);

                if (frame.body == "close" && watched[1].fd >= 0)
                {
                    ::close (watched[1].fd);
                    watched[1].fd = -1;
                }
            };

            // The event socket has ended: the channel goes on.
            if (torvel::web::readFrames (watched[1].fd, eventFrames, echo) != torvel::web::SocketRead::open
                && watched[1].fd >= 0)
            {
                ::close (watched[1].fd);
                watched[1].fd = -1;
            }
        }

        if (watched[0].revents != 0
            && torvel::web::readFrames (channel, channelFrames, onChannelFrame, &received) != torvel::web::SocketRead::open)
            return 0;
    }
}
