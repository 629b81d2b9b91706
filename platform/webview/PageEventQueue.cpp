/*
 * Writes frames to a socket without blocking and holds back those the reader has no room for yet.
 * A frame joins waiting, moves to begun with its encoded bytes when it may start, and leaves once
 * its last byte is written. Only a waiting frame can be replaced by a newer one with its key.
 * After a failed write the queue is broken, and takeUnwritten() gives back what is left.
 */
#include "PageEventQueue.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace torvel::web
{

PageEventQueue::PageEventQueue (int socketToWrite, Limits limitsToUse)
    : socket (socketToWrite), limits (limitsToUse)
{
    const int flags = ::fcntl (socket, F_GETFL);

    if (flags < 0 || ::fcntl (socket, F_SETFL, flags | O_NONBLOCK) != 0)
        broken = true;
}

PageEventQueue::~PageEventQueue()
{
    if (socket >= 0)
        ::close (socket);
}

PageEventQueue::State PageEventQueue::push (Frame frame, const std::string& key)
{
    // Kept even when the socket has broken: takeUnwritten() hands it on.
    if (! key.empty())
    {
        // Each push removes its key's earlier frame, so there is at most one to find; the new
        // frame goes to the back, not into the old place.
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
        {
            if (it->key == key)
            {
                waitingBytes -= it->frame.body.size();
                waiting.erase (it);
                break;
            }
        }
    }

    waitingBytes += frame.body.size();
    waiting.push_back ({ std::move (frame), key });
    return flush();
}

PageEventQueue::State PageEventQueue::flush()
{
    while (! broken)
    {
        // A begun frame is finished before another starts, or their bytes would mix in the stream.
        if (! begun.has_value())
        {
            if (waiting.empty())
                return State::flowing;

            if (! mayBegin (waiting.front()))
                return stateWhileWaiting();

            begun = std::move (waiting.front().frame);
            waitingBytes -= begun->body.size();
            waiting.pop_front();
            begunBytes = encodeFrame (*begun);
            begunWritten = 0;
        }

        // Carries on after a partial write: with 600 of 1000 bytes gone, it offers the last 400.
        // MSG_NOSIGNAL turns a closed reader into an error instead of a SIGPIPE.
        const auto sent = ::send (socket, begunBytes.data() + begunWritten, begunBytes.size() - begunWritten,
                                  MSG_NOSIGNAL | MSG_DONTWAIT);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return stateWhileWaiting();

        if (sent <= 0)
        {
            broken = true;
            break;
        }

        begunWritten += static_cast<std::size_t> (sent);

        if (begunWritten == begunBytes.size())
        {
            begun.reset();
            begunBytes.clear();
        }
    }

    return State::broken;
}

std::vector<Frame> PageEventQueue::takeUnwritten()
{
    std::vector<Frame> frames;

    // Goes first to keep the order, and whole, even if part of its bytes were sent.
    if (begun.has_value())
        frames.push_back (std::move (*begun));

    for (auto& item : waiting)
        frames.push_back (std::move (item.frame));

    begun.reset();
    begunBytes.clear();
    waiting.clear();
    waitingBytes = 0;
    return frames;
}

std::size_t PageEventQueue::unreadInSocket() const
{
    // What this end has written that the reader has not taken yet.
    int unread = 0;
    return ::ioctl (socket, SIOCOUTQ, &unread) == 0 && unread > 0 ? static_cast<std::size_t> (unread) : 0;
}

bool PageEventQueue::mayBegin (const Waiting& next) const
{
    const auto unread = unreadInSocket();
    // A keyed frame waits until the reader has taken everything, and so stays replaceable for
    // longer.
    return next.key.empty() ? unread < limits.unreadBytes : unread == 0;
}

PageEventQueue::State PageEventQueue::stateWhileWaiting() const
{
    // Exactly at a limit is still waiting; going over drops nothing here, it is only reported.
    const bool over = waiting.size() > limits.waitingFrames || waitingBytes > limits.waitingBytes;
    return over ? State::overflowed : State::waiting;
}

} // namespace torvel::web
