#pragma once

#include "AllpassHalfband.h"
#include "HalfbandKernel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace torvel
{
/** Coefficients of a polyphase IIR halfband built from two allpass chains
    (elliptic-type design; the coefficients come from Jacobi theta-function
    series). n coefficients for a normalised transition bandwidth t: the
    passband ends at (0.25 - t/2) and the stopband starts at (0.25 + t/2) of the
    higher rate. Writes n values, in increasing order, to coefficients. */
void designPolyphaseIirHalfband (int n, double transition, double* coefficients);

/** Minimum-phase resampler: raises two channels by 1, 2, 4 or 8 and brings them
    back down through a cascade of 2x polyphase allpass halfband stages.

    No pre-ringing and a small, non-integer delay. prepare() allocates; upsample,
    downsample and reset never allocate, lock or throw. Calls pass at most
    maxBlock base-rate samples. */
class IirOversampler
{
public:
    static constexpr int maxStages = 3;
    static constexpr int largestFactor = 1 << maxStages;

    /** Designs all three stages, sets factor and stageCount from maxFactor
        (8 or more: 8; 4 to 7: 4; below 4: 2), sizes the work buffers for
        maxBlock base-rate samples at factor 8 and clears all state. Allocates. */
    void prepare (int maxBlock, int maxFactor);

    /** Raises n samples of one channel (0 or 1) by factor. Returns that channel's
        output buffer holding n * factor samples, valid until the channel's next
        upsample. With factor 1 it is a copy of the input. */
    double* upsample (int channel, const double* input, int n) noexcept;

    /** Brings n * factor running-rate samples of one channel back to n base-rate
        samples. input may be the buffer upsample returned. */
    void downsample (int channel, const double* input, double* output, int n) noexcept;

    /** Both channels at once, in one pass of vectors: the same samples as
        upsample (0, left, n) followed by upsample (1, right, n). Returns the
        two output buffers. */
    std::array<double*, 2> upsampleBoth (const double* left, const double* right, int n) noexcept;

    /** Both channels at once: the same samples as downsample for channel 0
        followed by channel 1. */
    void downsampleBoth (const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) noexcept;

    /** Clears every section's state, as if silence had been running forever. */
    void reset() noexcept;

    /** Frees the work buffers. */
    void release();

    /** groups[0]: channel 0 up, [1]: channel 0 down, [2]: channel 1 up,
        [3]: channel 1 down; stage s works between 2^s and 2^(s+1) times the base rate. */
    using Stages = std::array<AllpassHalfband, maxStages>;
    std::array<Stages, 4> groups {};

    std::array<std::vector<double>, 2> outputBuffers;
    std::vector<double> scratch;      // shared; channel 0 in the stereo calls
    std::vector<double> scratchRight; // channel 1 in the stereo calls

    /** The stage kernels of the widest instruction set this machine runs
        (tests choose others). */
    const halfband::Kernels* kernels = &halfband::best();

    int32_t factor = 1;      ///< 1, 2, 4 or 8, always 2^stageCount
    int32_t stageCount = 0;  ///< 2x stages in use, 0 to 3
    int32_t maxBlock = 0;    ///< largest n one call may pass

private:
    /** Up through stages 0 .. stageCount - 1 of one channel's group (right
        null) or both channels' groups. */
    void raise (Stages& left, Stages* right, const double* inLeft, const double* inRight, double* outLeft,
                double* outRight, double* scratchLeft, double* scratchRight, int n) noexcept;

    /** Down through stages stageCount - 1 .. 0. */
    void lower (Stages& left, Stages* right, const double* inLeft, const double* inRight, double* outLeft,
                double* outRight, double* scratchLeft, double* scratchRight, int n) noexcept;
};
} // namespace torvel
