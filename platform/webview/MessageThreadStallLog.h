#pragma once

#include <juce_events/juce_events.h>

#include <cstdio>
#include <memory>

namespace torvel::web
{

/** On request only: how late the message thread comes to a timer that should
    fire every tickMs, as one line a second, "<CLOCK_MONOTONIC seconds>
    <the second's longest lateness in milliseconds>", appended to the file that
    the environment variable TORVEL_STALL_LOG names. Tests read it to see that
    nothing holds the message thread (the page's processes least of all). */
class MessageThreadStallLog : private juce::Timer
{
public:
    /** A log when TORVEL_STALL_LOG names a file that can be opened, else null. */
    static std::unique_ptr<MessageThreadStallLog> fromEnvironment();

    explicit MessageThreadStallLog (std::FILE* file);
    ~MessageThreadStallLog() override;

    static constexpr int tickMs = 10;

private:
    void timerCallback() override;

    std::FILE* file;
    double lastTick = 0.0, secondStart = 0.0, longestLateness = 0.0;
};

} // namespace torvel::web
