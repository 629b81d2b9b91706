/*
 * Measures a finished recording, keeping nothing between calls. Levels are in dBFS with -200 as
 * the floor, and the block median is built on the plain peak. The delay is found by computing the
 * possibly played frames again, indexing them by their exact sample bits, and letting the recorded
 * frames found there vote for a lag. Callback times are sorted, then divided by the period.
 */
#include "ProbeAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

namespace torvel::probe
{

double peakDb (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (const auto sample : samples)
        peak = std::max (peak, std::abs (sample));

    // The logarithm of zero is minus infinity, so silence is answered apart; the inner max holds
    // tiny non-zero peaks to the same -200.
    return peak > 0.0f ? std::max (20.0 * std::log10 (static_cast<double> (peak)), -200.0) : -200.0;
}

double medianBlockPeakDb (const std::vector<float>& samples, std::size_t blockFrames)
{
    std::vector<double> peaks;

    // Whole blocks only: 48000 samples in blocks of 960 give 50 peaks, and a shorter remainder is
    // left out. A block size of 0 would never advance, so it skips the loop.
    for (std::size_t start = 0; blockFrames > 0 && start + blockFrames <= samples.size(); start += blockFrames)
        peaks.push_back (peakDb ({ samples.begin() + static_cast<std::ptrdiff_t> (start),
                                   samples.begin() + static_cast<std::ptrdiff_t> (start + blockFrames) }));

    if (peaks.empty())
        return -200.0;

    // Only the middle element needs its sorted place. An even count takes the upper of the two
    // middle peaks: index 25 of 50.
    std::nth_element (peaks.begin(), peaks.begin() + static_cast<std::ptrdiff_t> (peaks.size() / 2), peaks.end());
    return peaks[peaks.size() / 2];
}

namespace
{
    // Compares bits, not values, so 0.0 and -0.0 make different keys.
    std::uint64_t frameKey (float left, float right)
    {
        std::uint32_t leftBits = 0, rightBits = 0;
        std::memcpy (&leftBits, &left, sizeof (leftBits));
        std::memcpy (&rightBits, &right, sizeof (rightBits));
        return (static_cast<std::uint64_t> (leftBits) << 32) | rightBits;
    }
}

std::optional<DelayMatch> findDelay (const Recording& recording, SignalKind played, int maxDelay)
{
    const auto count = recording.channels[0].size();

    if (count == 0 || recording.cycleFrames.empty() || maxDelay < 0)
        return std::nullopt;

    // Every frame played that could have come out within the recording,
    // found by its two samples.
    const auto [lowest, highest] = std::minmax_element (recording.cycleFrames.begin(), recording.cycleFrames.end());
    // This may wrap below frame 0, so the loop ends on != rather than <. Cycles at 96000 to 100992
    // of 128 frames, with maxDelay 48000, index frames 48000 up to but not including 101120.
    const auto first = *lowest - static_cast<std::uint32_t> (maxDelay);
    const auto last = *highest + recording.cycleLength;
    std::unordered_map<std::uint64_t, std::uint32_t> playedAt;
    playedAt.reserve (static_cast<std::size_t> (last - first) + 1);

    for (auto frame = first; frame != last; ++frame)
        playedAt.emplace (frameKey (signalSample (played, 0, frame, recording.sampleRate),
                                    signalSample (played, 1, frame, recording.sampleRate)),
                          frame);

    std::map<int, std::size_t> frameCountByLag;

    for (std::size_t i = 0; i < count; ++i)
    {
        const auto found = playedAt.find (frameKey (recording.channels[0][i], recording.channels[1][i]));

        if (found == playedAt.end())
            continue;

        // A frame recorded at 96000 and played at 95915 has lag 85. The signed cast makes a frame
        // played after its recorded time negative, so the range check drops it.
        const auto lag = static_cast<std::int32_t> (recording.frameAt (i) - found->second);

        if (lag >= 0 && lag <= maxDelay)
            ++frameCountByLag[lag];
    }

    if (frameCountByLag.empty())
        return std::nullopt;

    // The map runs in order of lag, so a tie goes to the smallest. The share is of all recorded
    // frames, matched or not.
    const auto best = std::max_element (frameCountByLag.begin(), frameCountByLag.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; });
    return DelayMatch { best->first, static_cast<double> (best->second) / static_cast<double> (count) };
}

PeriodShare shareOfPeriod (std::vector<double> callbackMicroseconds, double periodMicroseconds)
{
    if (callbackMicroseconds.empty() || periodMicroseconds <= 0.0)
        return {};

    std::sort (callbackMicroseconds.begin(), callbackMicroseconds.end());
    const auto count = callbackMicroseconds.size();
    const auto sum = std::accumulate (callbackMicroseconds.begin(), callbackMicroseconds.end(), 0.0);
    // Nearest rank, counted from zero: 100 times give index 98, leaving one above it, and a single
    // time gives index 0.
    const auto p99Index = std::min (count - 1, static_cast<std::size_t> (std::ceil (0.99 * static_cast<double> (count))) - 1);

    return { sum / static_cast<double> (count) / periodMicroseconds,
             callbackMicroseconds[p99Index] / periodMicroseconds,
             callbackMicroseconds.back() / periodMicroseconds };
}

} // namespace torvel::probe
