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
    arrival order; frames posted after the channel is gone are dropped. */
class HelperChannel
{
public:
    using FrameHandler = std::function<void (const Frame&)>;

    /** onFrame runs on the message thread. */
    explicit HelperChannel (FrameHandler onFrame);

    /** Asks the helper to quit, stops the reader and reaps the helper. */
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

    void readLoop (int readSocket);
    void stop();

    std::shared_ptr<Inbox> inbox;
    int socket = -1;
    pid_t child = 0;
    std::thread reader;
    std::mutex sendLock;

    JUCE_DECLARE_NON_COPYABLE (HelperChannel)
};

} // namespace torvel::web
