#pragma once

#include "metering/TruePeakDetector.h"

#include <cstdint>
#include <vector>

namespace torvel
{
/** The TRUE PEAK look-ahead limiter of the AD/DA section, at the base rate. It
    also keeps the state of the block loop's LOW LATENCY limiter (its gain and
    release), and both report their largest reduction in gainReductionDb. */
struct TruePeakLimiter
{
    struct QueueEntry
    {
        double value = 1.0;
        int64_t index = 0;
    };

    TruePeakDetector8x detectorLeft, detectorRight;
    std::vector<double> delayLeft, delayRight;
    int64_t ringSize = 180;
    std::vector<double> averageRing1, averageRing2;
    std::vector<QueueEntry> minimumQueue;
    double target = 1.0;
    double fastRelease = 0.0;
    double lowLatencyRelease = 0.0;
    double gain = 1.0;
    double lowLatencyGain = 1.0;
    double sum1 = 25.0, sum2 = 25.0;
    double gainReductionDb = 0.0;
    double envelopeAttack = 0.0, envelopeRelease = 0.0, slowRelease = 0.0;
    double envelope = 1.0;
    int32_t window = 66;
    int32_t E = 25, F = 25; // moving-average lengths; the look-ahead is E + F + 22
    int32_t writeIndex = 0, head = 0, tail = 0, averageIndex1 = 0, averageIndex2 = 0;
    int64_t sampleCounter = 0;

    TruePeakLimiter() noexcept;

    /** The look-ahead D in base-rate samples at fs: 1.5 ms, at least 31. */
    static int lookAheadFor (double fs) noexcept;

    /** The look-ahead in force. */
    int lookAhead() const noexcept { return E + F + 22; }

    /** Sizes the rings and window for fs, computes the time constants and
        resets. Allocates. */
    void prepare (double fs);

    /** Clears every signal state: rings, queue, averages, gains. */
    void reset() noexcept;

    /** Limits both channels in place, delayed by the look-ahead, and sets
        gainReductionDb to the block's largest reduction. */
    void process (double* left, double* right, int n) noexcept;

    /** The LOW LATENCY limiter: limits both channels in place without delay,
        at once on the sample over the target, releasing with a 20 ms pole, and
        sets gainReductionDb to the block's largest reduction. */
    void processLowLatency (double* left, double* right, int n) noexcept;

private:
    /** The sliding minimum of the needed gain over the last window samples. */
    double slidingMinimum (double needed) noexcept;

    /** Instant attack, program-dependent release under a slow envelope. */
    double smooth (double floor) noexcept;

    /** The two moving averages that round the gain's corners. */
    double average (double smoothed) noexcept;
};
} // namespace torvel
