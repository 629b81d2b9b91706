#pragma once

#include "FrameCodec.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace torvel::web
{

/** The running web view helper program and the sockets to it. A reader thread
    decodes the helper's frames and posts each one to the message thread, in
    arrival order; frames posted after the channel is gone are dropped.

    The event socket carries page events straight to the page's web process
    (the helper hands it on there), sparing the helper a wake-up and WebKit a
    script and its reply for each one. It is written only once the helper
    says the web process reads it (FrameKind::pageEventsConnected).

    The reader touches nothing of the channel: it gets its socket and a weak
    reference to the inbox when it starts, and the channel joins it before it
    closes that socket or goes away. */
class HelperChannel
{
public:
    using FrameHandler = std::function<void (const Frame&)>;

    /** onFrame runs on the message thread. */
    explicit HelperChannel (FrameHandler onFrame);

    /** Asks the helper to quit, stops the reader and reaps the helper; returns
        only once the reader has ended. */
    ~HelperChannel();

    /** Starts the program with the channel as its descriptor 3 and the event
        socket as its descriptor 4. False when it cannot be started; the
        channel then stays closed. */
    bool start (const juce::File& program);

    bool isOpen() const noexcept { return socket >= 0; }

    /** Sends one frame; blocks until written. Does nothing once closed. */
    void send (const Frame& frame);

    /** Sends one frame on the event socket; blocks until written. False when
        that socket is closed or the frame could not be written, which closes
        it for good (the caller then goes through the channel). */
    bool sendOnEventSocket (const Frame& frame);

    /** Closes the event socket for good: nothing reads it any more. */
    void closeEventSocket();

private:
    struct Inbox
    {
        FrameHandler handler;
    };

    static void readLoop (int readSocket, std::weak_ptr<Inbox> inbox);
    void stop();

    std::shared_ptr<Inbox> inbox;
    int socket = -1;
    int eventSocket = -1;
    pid_t child = 0;
    std::thread reader;
    std::mutex sendLock;

    JUCE_DECLARE_NON_COPYABLE (HelperChannel)
};

} // namespace torvel::web
