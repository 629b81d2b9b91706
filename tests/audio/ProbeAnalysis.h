#pragma once

// What the JACK probe works out from a recording: levels, the exact delay of
// a known signal, and how much of each period the program's callback took.
// Plain C++, no framework or JACK types.

#include "ProbeSignal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace torvel::probe
{

/** Audio recorded from the program's two outputs, cycle by cycle: every
    cycle but the last holds cycleLength frames, the first of them at the JACK
    frame the recorder read for that cycle. */
struct Recording
{
    std::uint32_t sampleRate = 48000;
    std::uint32_t cycleLength = 128;
    std::vector<std::uint32_t> cycleFrames;
    std::array<std::vector<float>, 2> channels;

    /** The JACK frame of recorded sample i. */
    std::uint32_t frameAt (std::size_t i) const
    {
        return cycleFrames[i / cycleLength] + static_cast<std::uint32_t> (i % cycleLength);
    }
};

/** Sample peak in dBFS (20 log10 of the largest magnitude); -200 for silence. */
double peakDb (const std::vector<float>& samples);

/** The median of the sample peaks (dBFS) of consecutive blocks: the level of
    a steady signal, unmoved by a few damaged blocks. -200 with no whole block. */
double medianBlockPeakDb (const std::vector<float>& samples, std::size_t blockFrames);

/** The lag, 0 to maxDelay frames, at which the most recorded frames equal,
    bit for bit on both channels, the noise played that many frames earlier,
    and the share (0..1) of recorded frames that do. Nothing when no recorded
    frame equals a played one. Meant for SignalKind::noise, whose frames are
    each played once: a frame found in the recording says when it was played. */
struct DelayMatch
{
    int delay = 0;
    double matched = 0.0;
};

std::optional<DelayMatch> findDelay (const Recording& recording, SignalKind played, int maxDelay);

/** Mean, 99th percentile and largest of the callback times, each as a share
    (0..1) of the period. */
struct PeriodShare
{
    double mean = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

PeriodShare shareOfPeriod (std::vector<double> callbackMicroseconds, double periodMicroseconds);

} // namespace torvel::probe
