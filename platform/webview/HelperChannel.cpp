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

    // A peer that stops reading must not hold the message thread for long: a
    // send that cannot finish within this time gives the socket up.
    void limitSendTime (int fd)
    {
        const timeval sendLimit { 5, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof (sendLimit));
    }
}

HelperChannel::HelperChannel (FrameHandler onFrame)
    : inbox (std::make_shared<Inbox> (Inbox { std::move (onFrame) }))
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

    int ends[2], eventEnds[2] = { -1, -1 };

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;

    // Without an event socket, events simply go through the channel.
    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, eventEnds) != 0)
        eventEnds[0] = eventEnds[1] = -1;

    const auto pid = launchWithChannel (program.getFullPathName().toStdString(), ends[1], eventEnds[1]);
    closeQuietly (ends[1]);
    closeQuietly (eventEnds[1]);

    if (pid < 0)
    {
        closeQuietly (ends[0]);
        closeQuietly (eventEnds[0]);
        return false;
    }

    limitSendTime (ends[0]);

    if (eventEnds[0] >= 0)
    {
        limitSendTime (eventEnds[0]);
        // Nothing ever comes back on the event socket.
        ::shutdown (eventEnds[0], SHUT_RD);
    }

    child = pid;
    socket = ends[0];
    eventSocket = eventEnds[0];
    // The reader's own reference: it never reads the member stop() resets.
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

bool HelperChannel::sendOnEventSocket (const Frame& frame)
{
    const std::lock_guard<std::mutex> lock (sendLock);

    if (eventSocket < 0)
        return false;

    if (sendFrame (eventSocket, frame))
        return true;

    // A frame cut short leaves the reader nothing it could go on from.
    closeQuietly (eventSocket);
    eventSocket = -1;
    return false;
}

void HelperChannel::closeEventSocket()
{
    const std::lock_guard<std::mutex> lock (sendLock);
    closeQuietly (eventSocket);
    eventSocket = -1;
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
}

void HelperChannel::stop()
{
    // Frames already posted, and any the reader posts before it ends, find no
    // inbox and are dropped.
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
        closeQuietly (eventSocket);
        socket = eventSocket = -1;
    }

    if (child > 0)
    {
        // A moment to quit by itself, then it is ended.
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
