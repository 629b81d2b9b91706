#pragma once

#include "FrameCodec.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace torvel::web
{

/** The running web view helper program and the socket to it. A reader thread
    decodes the helper's frames and posts each one to the message thread, in
    arrival order; frames posted after the channel is gone are dropped.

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

    /** Starts the program with the channel as its descriptor 3. False when
        it cannot be started; the channel then stays closed. */
    bool start (const juce::File& program);

    bool isOpen() const noexcept { return socket >= 0; }

    /** Sends one frame; blocks until written. Does nothing once closed. */
    void send (const Frame& frame);

private:
    struct Inbox
    {
        FrameHandler handler;
    };

    static void readLoop (int readSocket, std::weak_ptr<Inbox> inbox);
    void stop();

    std::shared_ptr<Inbox> inbox;
    int socket = -1;
    pid_t child = 0;
    std::thread reader;
    std::mutex sendLock;

    JUCE_DECLARE_NON_COPYABLE (HelperChannel)
};

} // namespace torvel::web
