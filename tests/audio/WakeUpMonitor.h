#pragma once

// Tells whether the machine itself kept real time during a measurement: a
// real-time thread asks to wake every millisecond and notes how late it woke.
// A machine that keeps real time wakes it within a fraction of a millisecond;
// one that does not (a busy virtual machine whose processors are taken away)
// makes every audio program miss deadlines, and an xrun then says nothing
// about the program. Plain C++ and POSIX.

#include <atomic>
#include <thread>

namespace torvel::probe
{

class WakeUpMonitor
{
public:
    /** Wake-ups later than lateMicroseconds are counted. */
    explicit WakeUpMonitor (double lateMicroseconds);
    ~WakeUpMonitor();

    /** Starts measuring on a thread of its own, at the given real-time
        (SCHED_FIFO) priority when the process may use one. */
    void start (int realtimePriority);
    void stop();

    bool wasRealtime() const noexcept { return realtime.load(); }
    double maxLatenessMicroseconds() const noexcept { return maxLateness.load(); }
    int lateWakeUps() const noexcept { return late.load(); }

private:
    void run();

    double lateThreshold;
    std::thread thread;
    std::atomic<bool> running { false };
    std::atomic<bool> realtime { false };
    std::atomic<double> maxLateness { 0.0 };
    std::atomic<int> late { 0 };
};

} // namespace torvel::probe
