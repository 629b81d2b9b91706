#pragma once

#include "FrameCodec.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace torvel::web
{

/** The running web view helper program and the channel to it. A reader thread
    decodes the helper's frames and posts each one to the message thread, in
    arrival order, and then, when the helper ends or closes the channel by
    itself, the end; frames posted after the channel was stopped are dropped.

    Event sockets carry page events straight to the page's web process (the
    helper hands each on there), sparing the helper a wake-up and WebKit a
    script and its reply for each one. The channel makes them and passes the
    helper its end (offerEventSocket); the helper says when a web process
    reads one (FrameKind::pageEventsConnected).

    Every descriptor the channel keeps is close-on-exec: the helper inherits
    its end of the channel alone.

    The reader touches nothing of the channel: it gets its socket and a weak
    reference to the inbox when it starts, and the channel joins it before it
    closes that socket or goes away. */
class HelperChannel
{
public:
    using FrameHandler = std::function<void (const Frame&)>;
    using EndHandler = std::function<void()>;

    /** Both run on the message thread. onEnd runs once for each start whose
        helper ended by itself, after its last frame; stop() then reaps it. */
    HelperChannel (FrameHandler onFrame, EndHandler onEnd);

    /** Stops the helper, as stop() does. */
    ~HelperChannel();

    /** Starts the program with the channel as its descriptor 3. False when it
        cannot be started (or the channel is open); it then stays closed. */
    bool start (const juce::File& program);

    /** Asks the helper to quit, stops the reader, gives the helper a moment
        and then ends it, and reaps it; returns only once the reader has ended.
        The channel is closed afterwards and may be started again. */
    void stop();

    bool isOpen() const noexcept { return socket >= 0; }

    /** The helper's process id while it runs, else 0. */
    pid_t processId() const noexcept { return child; }

    /** Sends one frame; blocks until written. Does nothing once closed. */
    void send (const Frame& frame);

    /** Makes a new event socket and sends the helper its reading end; returns
        the writing end, which the caller then owns, or -1 (the channel closed,
        or no socket could be made; the helper is then told none is coming). */
    int offerEventSocket();

private:
    struct Inbox
    {
        FrameHandler handler;
        EndHandler ended;
    };

    static void readLoop (int readSocket, std::weak_ptr<Inbox> inbox);

    FrameHandler onFrame;
    EndHandler onEnd;
    std::shared_ptr<Inbox> inbox;
    int socket = -1;
    pid_t child = 0;
    std::thread reader;
    std::mutex sendLock;

    JUCE_DECLARE_NON_COPYABLE (HelperChannel)
};

} // namespace torvel::web
