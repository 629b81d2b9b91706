#include "HelperChannel.h"

#include "FrameSocket.h"
#include "HelperLaunch.h"

#include <csignal>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvel::web
{

namespace
{
    void closeQuietly (int fd)
    {
        if (fd >= 0)
            ::close (fd);
    }

    // A helper that stops reading must not hold the message thread for long: a
    // send that cannot finish within this time gives the channel up.
    void limitSendTime (int fd)
    {
        const timeval sendLimit { 5, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof (sendLimit));
    }
}

HelperChannel::HelperChannel (FrameHandler frameHandler, EndHandler endHandler)
    : onFrame (std::move (frameHandler)), onEnd (std::move (endHandler))
{
}

HelperChannel::~HelperChannel()
{
    stop();
}

bool HelperChannel::start (const juce::File& program)
{
    if (isOpen() || ! program.existsAsFile())
        return false;

    int ends[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;

    const auto pid = launchWithChannel (program.getFullPathName().toStdString(), ends[1]);
    closeQuietly (ends[1]);

    if (pid < 0)
    {
        closeQuietly (ends[0]);
        return false;
    }

    limitSendTime (ends[0]);
    child = pid;
    socket = ends[0];
    inbox = std::make_shared<Inbox> (Inbox { onFrame, onEnd });
    // The reader's own references: it never reads the members stop() resets.
    reader = std::thread (&HelperChannel::readLoop, socket, std::weak_ptr<Inbox> (inbox));
    return true;
}

void HelperChannel::send (const Frame& frame)
{
    const std::lock_guard<std::mutex> lock (sendLock);

    if (socket < 0)
        return;

    // Gone or stuck: both directions end, and the reader sees the end.
    if (! sendFrame (socket, frame))
        ::shutdown (socket, SHUT_RDWR);
}

int HelperChannel::offerEventSocket()
{
    int ends[2] = { -1, -1 };
    const bool made = ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0;
    bool offered = false;

    {
        const std::lock_guard<std::mutex> lock (sendLock);
        const Frame offer { FrameKind::eventSocket, 0, {} };

        if (socket >= 0)
        {
            offered = made ? sendFrameWithDescriptor (socket, offer, ends[1]) : sendFrame (socket, offer);

            if (! offered)
                ::shutdown (socket, SHUT_RDWR);
        }
    }

    closeQuietly (ends[1]);

    if (! (made && offered))
    {
        closeQuietly (ends[0]);
        return -1;
    }

    // Nothing ever comes back on an event socket.
    ::shutdown (ends[0], SHUT_RD);
    return ends[0];
}

void HelperChannel::readLoop (int readSocket, std::weak_ptr<Inbox> weakInbox)
{
    FrameDecoder decoder;
    const auto post = [&weakInbox] (Frame frame)
    {
        juce::MessageManager::callAsync ([weakInbox, frame = std::move (frame)]
        {
            if (auto live = weakInbox.lock())
                live->handler (frame);
        });
    };

    // Until the helper ends, stop() shuts the socket or the stream goes corrupt.
    while (readFrames (readSocket, decoder, post) == SocketRead::open) {}

    juce::MessageManager::callAsync ([weakInbox]
    {
        if (auto live = weakInbox.lock())
            live->ended();
    });
}

void HelperChannel::stop()
{
    // Frames already posted, and any the reader posts before it ends, find no
    // inbox and are dropped; so is the end.
    inbox.reset();

    if (socket >= 0)
    {
        send ({ FrameKind::quit, 0, {} });
        ::shutdown (socket, SHUT_RDWR);
    }

    if (reader.joinable())
        reader.join();

    {
        const std::lock_guard<std::mutex> lock (sendLock);
        closeQuietly (socket);
        socket = -1;
    }

    if (child > 0)
    {
        // A moment to quit by itself (one that has ended already is reaped
        // at once), then it is ended.
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (::waitpid (child, nullptr, WNOHANG) == child)
            {
                child = 0;
                return;
            }

            juce::Thread::sleep (10);
        }

        ::kill (child, SIGKILL);
        ::waitpid (child, nullptr, 0);
        child = 0;
    }
}

} // namespace torvel::web
