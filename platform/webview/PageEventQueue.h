#pragma once

// The writing end of an event socket, which never waits for its reader (the
// page's web process). Plain C++ and POSIX with no framework types.
//
// Frames leave in the order they were pushed. While the reader does not keep
// up they wait here, not in the socket:
// - a frame pushed with a key (the meters) is written only once the reader has
//   taken every byte written before it, and a newer frame with the same key
//   drops it while it waits (the newer one waits in its own place, at the
//   end); so a reader that stops, and goes on later, finds at most one such
//   frame from before, never a backlog of stale ones;
// - any other frame is written while fewer than Limits::unreadBytes wait
//   unread in the socket, and otherwise waits its turn;
// - a frame once begun is written to its end before the next, so the reader
//   never sees one cut short;
// - what waits is bounded: past Limits::waitingFrames or waitingBytes the
//   queue says it overflowed (and keeps what it holds), for its owner to
//   give that reader up.

#include "FrameCodec.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace torvel::web
{

class PageEventQueue
{
public:
    struct Limits
    {
        std::size_t waitingFrames = 1024;
        std::size_t waitingBytes = 8u << 20;
        std::size_t unreadBytes = 64u << 10;
    };

    enum class State
    {
        flowing,    ///< everything pushed is in the socket
        waiting,    ///< frames wait for the reader; flush() again later
        overflowed, ///< more waits than the limits allow
        broken      ///< the socket failed (its reader is gone): nothing more is written
    };

    /** Takes the socket (closed with the queue) and makes it non-blocking. */
    explicit PageEventQueue (int socketToWrite, Limits limits);
    explicit PageEventQueue (int socketToWrite) : PageEventQueue (socketToWrite, Limits {}) {}
    ~PageEventQueue();

    /** Queues the frame, then writes what may be written. An empty key keeps
        every frame; a key keeps only the newest waiting frame with it. */
    State push (Frame frame, const std::string& key = {});

    /** Writes what may be written now. */
    State flush();

    /** The frames not yet written in full, the one begun first, in order;
        the queue holds nothing afterwards. For another road to the page
        once the socket broke. */
    std::vector<Frame> takeUnwritten();

    std::size_t numWaiting() const noexcept { return waiting.size() + (begun.has_value() ? 1 : 0); }

private:
    struct Waiting
    {
        Frame frame;
        std::string key;
    };

    std::size_t unreadInSocket() const;
    bool mayBegin (const Waiting& next) const;
    State stateWhileWaiting() const;

    int socket;
    Limits limits;
    std::deque<Waiting> waiting;
    std::size_t waitingBytes = 0;
    std::optional<Frame> begun;   // the frame being written, and its bytes left to write
    std::string begunBytes;
    std::size_t begunWritten = 0;
    bool broken = false;

    PageEventQueue (const PageEventQueue&) = delete;
    PageEventQueue& operator= (const PageEventQueue&) = delete;
};

} // namespace torvel::web
