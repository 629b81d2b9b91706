#include "HelperChannel.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace torvel::web
{

namespace
{
    constexpr int helperChannelDescriptor = 3;

    void closeQuietly (int fd)
    {
        if (fd >= 0)
            ::close (fd);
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

    int ends[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;

    // dup2 onto the same number would keep close-on-exec set.
    if (ends[1] == helperChannelDescriptor)
    {
        const int moved = ::fcntl (ends[1], F_DUPFD_CLOEXEC, helperChannelDescriptor + 1);
        ::close (ends[1]);
        ends[1] = moved;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], helperChannelDescriptor);
    posix_spawn_file_actions_addclosefrom_np (&actions, helperChannelDescriptor + 1);

    const auto path = program.getFullPathName().toStdString();
    std::string channelArgument = std::to_string (helperChannelDescriptor);
    char* argv[] = { const_cast<char*> (path.c_str()), const_cast<char*> ("--channel-fd"),
                     channelArgument.data(), nullptr };

    pid_t pid = 0;
    const auto result = ::posix_spawn (&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    closeQuietly (ends[1]);

    if (result != 0)
    {
        closeQuietly (ends[0]);
        return false;
    }

    // A helper that stops reading must not hold the message thread for long:
    // a send that cannot finish within this time gives the channel up.
    const timeval sendLimit { 5, 0 };
    ::setsockopt (ends[0], SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof (sendLimit));

    child = pid;
    socket = ends[0];
    // The reader's own reference: it never reads the member stop() resets.
    reader = std::thread (&HelperChannel::readLoop, socket, std::weak_ptr<Inbox> (inbox));
    return true;
}

void HelperChannel::send (const Frame& frame)
{
    const std::lock_guard<std::mutex> lock (sendLock);

    if (socket < 0)
        return;

    const auto bytes = encodeFrame (frame);
    std::size_t written = 0;

    while (written < bytes.size())
    {
        const auto sent = ::send (socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent <= 0)
        {
            // Gone or stuck: both directions end, and the reader sees the end.
            ::shutdown (socket, SHUT_RDWR);
            return;
        }

        written += static_cast<std::size_t> (sent);
    }
}

void HelperChannel::readLoop (int readSocket, std::weak_ptr<Inbox> weakInbox)
{
    FrameDecoder decoder;
    char buffer[65536];

    for (;;)
    {
        const auto numRead = ::recv (readSocket, buffer, sizeof (buffer), 0);

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead <= 0)
            return;

        decoder.append (buffer, static_cast<std::size_t> (numRead));

        while (auto frame = decoder.next())
        {
            juce::MessageManager::callAsync ([weakInbox, frame = std::move (*frame)]
            {
                if (auto live = weakInbox.lock())
                    live->handler (frame);
            });
        }

        if (decoder.hasFailed())
            return;
    }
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
        socket = -1;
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
