#pragma once

#include "FirHalfband.h"

#include <array>
#include <cstdint>
#include <vector>

namespace torvel
{
/** Linear-phase resampler: raises two channels by 1, 2, 4 or 8 and brings them
    back down through a cascade of 2x polyphase FIR stages with symmetric taps.

    Up and down together delay by exactly 183, 192.5 or 195.75 base-rate samples
    at factors 2, 4 and 8, the same at every frequency. prepare() and loadTaps()
    allocate; upsample, downsample and reset never allocate, lock or throw.
    Calls pass at most maxBlock base-rate samples. */
class FirOversampler
{
public:
    static constexpr int maxStages = 3;
    static constexpr int largestFactor = 1 << maxStages;

    /** Designs the three stages (designFirStage0, then designKaiserHalfband (19, 130)
        and (13, 135)), loads them into all four groups, sizes the work buffers for
        maxBlock base-rate samples at factor 8, sets three stages and resets. Allocates. */
    void prepare (int maxBlock);

    /** Fills a stage from the taps h[0 .. count - 1] of a filter with an odd count.
        A halfband whose odd branch is only its centre tap 0.5 keeps no odd taps and
        runs that branch as a pure delay. Clears the stage's delay lines. Allocates. */
    static void loadTaps (FirHalfband& stage, const double* h, int count);

    /** Clears every delay line of every stage and group. */
    void reset() noexcept;

    /** Raises n samples of one channel (0 or 1) by 2^stageCount. Returns that
        channel's output buffer, valid until its next upsample. */
    double* upsample (int channel, const double* input, int n) noexcept;

    /** Brings n * 2^stageCount running-rate samples of one channel back to n
        base-rate samples. input may be the buffer upsample returned. */
    void downsample (int channel, const double* input, double* output, int n) noexcept;

    /** The delay of up and down together at factor 1, 2, 4 or 8, in base-rate
        samples, from the stages prepare loaded: a stage of 2a + 1 taps delays
        by a samples at its higher rate each way, a / 2^s base-rate samples for
        stage s up and down together. */
    double latencySamples (int factor) const noexcept;

    /** Frees the tap arrays and delay lines of the three stages of one group. */
    void release (int group);

    /** Frees every group and the work buffers. */
    void release();

    /** groups[0]: channel 0 up, [1]: channel 0 down, [2]: channel 1 up,
        [3]: channel 1 down; stage s works between 2^s and 2^(s+1) times the base rate. */
    std::array<std::array<FirHalfband, maxStages>, 4> groups {};

    std::array<std::vector<double>, 2> outputBuffers;
    std::vector<double> scratch;

    int32_t stageCount = 0; ///< 0 to 3; the factor in use is 2^stageCount
    int32_t maxBlock = 0;   ///< largest n one call may pass
};
} // namespace torvel
