#pragma once

// How often something that keeps failing is started again: at most
// maxRestarts times within any windowSeconds. Plain C++.

#include <deque>

namespace torvel::web
{

class RestartLimit
{
public:
    RestartLimit (int maxRestarts, double windowSeconds) : most (maxRestarts), window (windowSeconds) {}

    /** Whether one more restart is allowed at nowSeconds (a clock that never
        goes back); an allowed one counts from then on. */
    bool allow (double nowSeconds)
    {
        while (! recent.empty() && nowSeconds - recent.front() >= window)
            recent.pop_front();

        if (static_cast<int> (recent.size()) >= most)
            return false;

        recent.push_back (nowSeconds);
        return true;
    }

private:
    int most;
    double window;
    std::deque<double> recent;
};

} // namespace torvel::web
