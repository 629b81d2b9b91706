#pragma once

#include <chrono>
#include <ctime>

namespace torvel::bench
{
/** The calling thread's own CPU time as a std::chrono clock. Side-by-side
    ratios timed with it leave out the time the thread was preempted, which on
    a shared, loaded machine otherwise lands on whichever side was running. */
struct ThreadCpuClock
{
    using rep = std::chrono::nanoseconds::rep;
    using period = std::chrono::nanoseconds::period;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point (duration ((rep) t.tv_sec * 1000000000 + (rep) t.tv_nsec));
    }
};
} // namespace torvel::bench
