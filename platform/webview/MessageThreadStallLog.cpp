#include "MessageThreadStallLog.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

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
}

std::unique_ptr<MessageThreadStallLog> MessageThreadStallLog::fromEnvironment()
{
    const char* path = std::getenv ("TORVEL_STALL_LOG");
    std::FILE* file = path != nullptr && *path != 0 ? std::fopen (path, "ae") : nullptr;
    return file != nullptr ? std::make_unique<MessageThreadStallLog> (file) : nullptr;
}

MessageThreadStallLog::MessageThreadStallLog (std::FILE* fileToWrite) : file (fileToWrite)
{
    lastTick = secondStart = monotonicSeconds();
    startTimer (tickMs);
}

MessageThreadStallLog::~MessageThreadStallLog()
{
    stopTimer();
    std::fclose (file);
}

void MessageThreadStallLog::timerCallback()
{
    const auto now = monotonicSeconds();
    longestLateness = std::max (longestLateness, (now - lastTick) * 1000.0 - tickMs);
    lastTick = now;

    if (now - secondStart >= 1.0)
    {
        std::fprintf (file, "%.3f %.1f\n", now, std::max (0.0, longestLateness));
        std::fflush (file);
        secondStart = now;
        longestLateness = 0.0;
    }
}

} // namespace torvel::web
