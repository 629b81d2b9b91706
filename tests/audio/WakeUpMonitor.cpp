/*
 * Runs a thread that sleeps until deadlines one millisecond apart and compares each wake-up with
 * its deadline. The results are atomics written by that thread, so they can be read while it runs.
 * Stopping clears the running flag and joins, which the destructor also does.
 */
#include "WakeUpMonitor.h"

#include <pthread.h>
#include <sched.h>
#include <ctime>

namespace torvel::probe
{

namespace
{
    constexpr long intervalNanoseconds = 1000000;

    long nanosecondsBetween (const timespec& from, const timespec& to)
    {
        return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
    }
}

WakeUpMonitor::WakeUpMonitor (double lateMicroseconds) : lateThreshold (lateMicroseconds) {}

WakeUpMonitor::~WakeUpMonitor()
{
    stop();
}

void WakeUpMonitor::start (int realtimePriority)
{
    // The exchange lets only one caller through; assigning over a thread that is still joinable
    // would end the program.
    if (running.exchange (true))
        return;

    thread = std::thread ([this] { run(); });
    sched_param parameters {};
    parameters.sched_priority = realtimePriority;
    // When the process may not use SCHED_FIFO the call returns an error, and measuring goes on at
    // ordinary priority with realtime false.
    realtime = pthread_setschedparam (thread.native_handle(), SCHED_FIFO, &parameters) == 0;
}

void WakeUpMonitor::stop()
{
    running = false;

    if (thread.joinable())
        thread.join();
}

void WakeUpMonitor::run()
{
    timespec due {};
    clock_gettime (CLOCK_MONOTONIC, &due);

    while (running.load (std::memory_order_relaxed))
    {
        // Deadlines advance from the last deadline, not from the wake-up, so small delays do not
        // add up.
        due.tv_nsec += intervalNanoseconds;

        // The sleep rejects nanoseconds of a full second or more: 999500000 + 1000000 becomes
        // 500000 and one second more.
        if (due.tv_nsec >= 1000000000L)
        {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }

        clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        const auto lateness = static_cast<double> (nanosecondsBetween (due, now)) * 1e-3;

        // Load and store can be separate because only this thread writes the maximum.
        if (lateness > maxLateness.load (std::memory_order_relaxed))
            maxLateness.store (lateness, std::memory_order_relaxed);

        if (lateness > lateThreshold)
            late.fetch_add (1, std::memory_order_relaxed);

        // After a long stall, start again from now rather than catching up.
        if (lateness > 1000.0 * 100)
            due = now;
    }
}

} // namespace torvel::probe
