#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace torvel::web
{

/** On request only: how long the message thread takes to come to a message
    posted to it, appended to the file that the environment variable
    TORVEL_STALL_LOG names, one line a message:

        <posted> <run> <waited> <reference>

    posted and run in CLOCK_MONOTONIC seconds, the others in milliseconds. A
    thread of its own wakes every tickMs and posts a message once the last one
    has run; the message thread's lateness is the time from its posting until
    it runs. Of that, waited is the time the message thread was ready to run
    but waited for a processor (the kernel's run_delay,
    /proc/self/task/TID/schedstat): the machine's doing, not the program's.
    The reference is how late the posting thread itself woke for that tick:
    what the machine's load does to a thread that waits on nothing, at the
    message thread's priority (which it inherits). A message that ran less
    than lateMs late is logged only when no other was that second.

    The message thread only notes the time (and, when late, its waits); the
    posting thread writes the file, so that the log's own work hardly shows in
    the message thread's. Tests read it to see that nothing holds the message
    thread (the page's processes least of all), however busy the machine. */
class MessageThreadStallLog
{
public:
    /** A log when TORVEL_STALL_LOG names a file that can be opened, else null.
        Message thread only, as is the destructor. */
    static std::unique_ptr<MessageThreadStallLog> fromEnvironment();

    explicit MessageThreadStallLog (std::FILE* file);
    ~MessageThreadStallLog();

    static constexpr int tickMs = 10;
    static constexpr double lateMs = 1.0;

private:
    struct Posting;

    void tick();
    void post (double referenceMs);
    void write (const Posting& ran);

    std::FILE* const file;
    const std::string messageThreadSchedstat;
    std::atomic<bool> running { true };
    std::shared_ptr<Posting> last;   // the posting thread's alone
    double lastLineAt = 0.0;         // likewise
    std::thread ticking;
};

} // namespace torvel::web
