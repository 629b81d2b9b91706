#pragma once

#include "KneeClip.h"
#include "dsp/HalfSampleAllpass.h"

namespace torvel
{
/** The oversampled ceiling clipper at the end of the AD/DA colour section:
    linear up to 0.7 of the ceiling, a quintic knee up to 1.3 times it, flat at
    the ceiling above. The antialiased residual lags half a sample, so the
    linear part passes the half-sample allpass to stay aligned with it. */
struct CeilingClipper
{
    double knee = 0.3;
    KneeClip::FirstOrder clipLeft, clipRight;
    HalfSampleAllpass allpassLeft, allpassRight;
    double currentCeiling = 1.0, targetCeiling = 1.0, pole = 0.0;
    double storedCeiling = 1.0;

    static constexpr double latencySamples = HalfSampleAllpass::delaySamples;

    /** Stores the 20 ms ceiling pole for runningRateHz, clears state and
        settles the ceiling. */
    void prepare (double runningRateHz) noexcept;

    /** The antialiased clip residual of one sample z (in ceiling units). */
    static double clipResidual (KneeClip::FirstOrder& state, double z, double knee) noexcept
    {
        return state.process (z, knee);
    }

    /** Both channels at once through lanes::PairCeilingClipper, which gives
        processChannelByChannel()'s bits. */
    void process (double* left, double* right, int count) noexcept;

    /** The plain formula, one channel after the other at each sample. */
    void processChannelByChannel (double* left, double* right, int count) noexcept;
};
} // namespace torvel
