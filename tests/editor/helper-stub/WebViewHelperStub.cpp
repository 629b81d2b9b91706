// Stands in for the web view helper program where no display is at hand: it
// answers at once with a plug-ready frame, whose body lists the descriptors it
// holds from 3 up ("3 4"), and a burst of numbered page messages ("0", "1",
// ...), then reads until the channel closes. Every frame that arrives on the
// event socket (--events-fd N) goes back on the channel as a page message
// with the frame's body; one whose body is "close" closes the event socket
// after that, as a web process that ends does.

#include "FrameSocket.h"
#include "HelperLaunch.h"

#include <dirent.h>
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
    const int events = torvel::web::eventsArgument (argc, argv);

    if (channel < 0)
        return 2;

    bool open = sendFrame (channel, torvel::web::FrameKind::plugReady, heldDescriptors());

    for (int i = 0; open && i < burstLength; ++i)
        open = sendFrame (channel, torvel::web::FrameKind::pageMessage, std::to_string (i));

    torvel::web::FrameDecoder eventFrames;
    pollfd watched[] = { { channel, POLLIN, 0 }, { events, POLLIN, 0 } };

    for (char buffer[4096];;)
    {
        if (::poll (watched, events >= 0 ? 2 : 1, -1) < 0 && errno != EINTR)
            return 1;

        if (watched[1].revents != 0)
        {
            const auto echo = [&] (const torvel::web::Frame& frame)
            {
                sendFrame (channel, torvel::web::FrameKind::pageMessage, frame.body);

                if (frame.body == "close" && watched[1].fd >= 0)
                {
                    ::close (events);
                    watched[1].fd = -1;
                }
            };

            // The event socket has ended: the channel goes on.
            if (torvel::web::readFrames (events, eventFrames, echo) != torvel::web::SocketRead::open)
                watched[1].fd = -1;
        }

        if (watched[0].revents != 0)
        {
            const auto numRead = ::read (channel, buffer, sizeof (buffer));

            if (numRead == 0 || (numRead < 0 && errno != EINTR))
                return 0;
        }
    }
}
