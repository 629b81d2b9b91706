#include "MessageThreadStallLog.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace torvel::web
{

namespace
{
    double monotonicSeconds()
    {
        timespec now {};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
    }

    double secondsOf (const timespec& time)
    {
        return static_cast<double> (time.tv_sec) + static_cast<double> (time.tv_nsec) * 1e-9;
    }

    /** How long, in all, a thread has been ready to run but waited for a processor
        (the second figure of its schedstat); 0 where the kernel does not say. */
    double secondsWaitedForProcessor (const char* schedstatPath)
    {
        std::FILE* schedstat = std::fopen (schedstatPath, "re");

        if (schedstat == nullptr)
            return 0.0;

        unsigned long long runningNs = 0, waitingNs = 0;
        const bool read = std::fscanf (schedstat, "%llu %llu", &runningNs, &waitingNs) == 2;
        std::fclose (schedstat);
        return read ? static_cast<double> (waitingNs) * 1e-9 : 0.0;
    }
}

/** One message on its way. It is stamped once it is in the message thread's
    queue, so that the posting thread's own delays never count as the message
    thread's; one that runs before its stamp was come to at once. */
struct MessageThreadStallLog::Posting
{
    /** On the message thread. */
    void run()
    {
        const auto now = monotonicSeconds();
        const auto posted = postedAt.load();

        if (posted > 0.0 && (now - posted) * 1000.0 >= lateMs)
            waitedAfter = secondsWaitedForProcessor ("/proc/thread-self/schedstat");

        ranAt = now;
    }

    double referenceMs = 0.0;
    std::atomic<double> postedAt { 0.0 }, waitedBefore { 0.0 };   // the posting thread's stamp
    std::atomic<double> ranAt { 0.0 }, waitedAfter { 0.0 };       // the message thread's
};

std::unique_ptr<MessageThreadStallLog> MessageThreadStallLog::fromEnvironment()
{
    const char* path = std::getenv ("TORVEL_STALL_LOG");
    std::FILE* file = path != nullptr && *path != 0 ? std::fopen (path, "ae") : nullptr;
    return file != nullptr ? std::make_unique<MessageThreadStallLog> (file) : nullptr;
}

MessageThreadStallLog::MessageThreadStallLog (std::FILE* fileToWrite)
    : file (fileToWrite),
      messageThreadSchedstat ("/proc/self/task/" + std::to_string (::gettid()) + "/schedstat"),
      ticking ([this] { tick(); })
{
}

MessageThreadStallLog::~MessageThreadStallLog()
{
    running = false;
    ticking.join();
    std::fclose (file);   // a message still on its way holds its posting, not the log
}

void MessageThreadStallLog::tick()
{
    const auto tickNs = static_cast<long> (tickMs) * 1000000L;
    timespec due {};
    ::clock_gettime (CLOCK_MONOTONIC, &due);

    while (running.load())
    {
        due.tv_nsec += tickNs;

        if (due.tv_nsec >= 1000000000L)
        {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }

        ::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        const auto referenceMs = (monotonicSeconds() - secondsOf (due)) * 1000.0;

        if (last != nullptr && last->ranAt.load() > 0.0)
        {
            write (*last);
            last.reset();
        }

        if (last == nullptr)
            post (referenceMs);

        // A tick that this thread's own work (or a long wait) overran starts the
        // ticking afresh, so the next one's lateness is the machine's alone.
        if (monotonicSeconds() > secondsOf (due) + tickMs * 1e-3)
            ::clock_gettime (CLOCK_MONOTONIC, &due);
    }
}

void MessageThreadStallLog::post (double referenceMs)
{
    auto posting = std::make_shared<Posting>();
    posting->referenceMs = referenceMs;

    if (! juce::MessageManager::callAsync ([posting] { posting->run(); }))
        return;

    posting->waitedBefore = secondsWaitedForProcessor (messageThreadSchedstat.c_str());
    posting->postedAt = monotonicSeconds();
    last = std::move (posting);
}

void MessageThreadStallLog::write (const Posting& ran)
{
    const auto ranAt = ran.ranAt.load(), stamp = ran.postedAt.load();
    const auto postedAt = stamp > 0.0 && stamp <= ranAt ? stamp : ranAt;
    const auto latenessMs = (ranAt - postedAt) * 1000.0;
    const bool late = latenessMs >= lateMs;

    if (! late && ranAt - lastLineAt < 1.0)
        return;

    const auto waitedMs = late ? (ran.waitedAfter.load() - ran.waitedBefore.load()) * 1000.0 : 0.0;
    std::fprintf (file, "%.4f %.4f %.2f %.2f\n", postedAt, ranAt, waitedMs, ran.referenceMs);
    std::fflush (file);
    lastLineAt = ranAt;
}

} // namespace torvel::web
