// Stands in for the web view helper so a test can read what the editor tells
// the page. The program starts this in the helper's place (it sits beside a
// copy of the program under the helper's name); it starts the real helper
// with a channel of its own, passes every byte on unchanged in both
// directions, and appends each meter event the editor sends to a log. The
// event sockets the program passes over the channel do not come through (the
// tap reads bytes, not the descriptors sent with them), so the real helper
// never has one to hand on and the program's events all come through the
// channel:
//
//     <CLOCK_MONOTONIC seconds> <the event's payload as a JSON string literal>
//
// Environment: TORVEL_TAP_HELPER, the real helper; TORVEL_TAP_LOG, the log.
// Test tool only: the program never ships with it.
#include "FrameCodec.h"
#include "FrameSocket.h"
#include "HelperLaunch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr std::string_view meterEventPrefix = "window.__JUCE__.backend.emitByBackend (\"torvelMeters\", ";
constexpr std::string_view scriptEnd = ");";

double monotonicSeconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

class MeterLog
{
public:
    explicit MeterLog (const char* path) : file (path != nullptr ? std::fopen (path, "a") : nullptr) {}
    ~MeterLog()
    {
        if (file != nullptr)
            std::fclose (file);
    }

    void noteFrame (const torvel::web::Frame& frame)
    {
        const std::string_view body (frame.body);

        if (file == nullptr || frame.kind != torvel::web::FrameKind::evaluate
            || body.substr (0, meterEventPrefix.size()) != meterEventPrefix
            || body.size() < meterEventPrefix.size() + scriptEnd.size()
            || body.substr (body.size() - scriptEnd.size()) != scriptEnd)
            return;

        const auto payload = body.substr (meterEventPrefix.size(),
                                          body.size() - meterEventPrefix.size() - scriptEnd.size());
        std::fprintf (file, "%.6f %.*s\n", monotonicSeconds(), static_cast<int> (payload.size()), payload.data());
        std::fflush (file);
    }

private:
    std::FILE* file;
};

// Copies one direction until its source ends, then ends that direction at
// the destination too, so each side sees the other go.
void relay (int from, int to, MeterLog* log)
{
    torvel::web::FrameDecoder decoder;
    char buffer[65536];

    for (;;)
    {
        const auto numRead = ::recv (from, buffer, sizeof (buffer), 0);

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead <= 0 || ! torvel::web::sendAll (to, { buffer, static_cast<std::size_t> (numRead) }))
            break;

        if (log != nullptr && ! decoder.hasFailed())
        {
            decoder.append (buffer, static_cast<std::size_t> (numRead));

            while (auto frame = decoder.next())
                log->noteFrame (*frame);
        }
    }

    ::shutdown (to, SHUT_WR);
}
} // namespace

int main (int argc, char** argv)
{
    const int program = torvel::web::channelArgument (argc, argv);
    const char* helperPath = std::getenv ("TORVEL_TAP_HELPER");

    if (program < 0 || helperPath == nullptr)
    {
        std::fprintf (stderr, "page tap: needs --channel-fd N and TORVEL_TAP_HELPER\n");
        return 2;
    }

    int ends[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 1;

    const auto helper = torvel::web::launchWithChannel (helperPath, ends[1]);
    ::close (ends[1]);

    if (helper < 0)
    {
        std::fprintf (stderr, "page tap: cannot start %s\n", helperPath);
        return 1;
    }

    MeterLog log (std::getenv ("TORVEL_TAP_LOG"));
    std::thread toHelper (relay, program, ends[0], &log);
    relay (ends[0], program, nullptr);
    toHelper.join();

    int status = 0;
    ::waitpid (helper, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : 1;
}
