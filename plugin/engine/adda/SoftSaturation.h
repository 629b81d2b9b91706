#pragma once

#include "dsp/HalfSampleAllpass.h"

namespace torvel
{
/** The AD/DA soft saturation ("+3 dB", "+6 dB" or off): a gain g up to the
    threshold t, then an exponential approach to full scale. Always delays by
    half a sample through its allpass, whether saturating or not; a mode change
    fades to the allpassed dry, switches and fades back. */
struct SoftSaturation
{
    struct Curve
    {
        double gain = 1.0, threshold = 1.0, levelAtThreshold = 1.0, decay = 1.0, offset = 0.0;
    };

    struct Antialiasing
    {
        double x1 = 0.0, f1 = 0.0;
    };

    Curve curve;
    Antialiasing antialiasLeft, antialiasRight;
    HalfSampleAllpass allpassLeft, allpassRight;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    int mode = 0, pendingMode = 0; // 0 off, 1 "+3 dB", 2 "+6 dB"

    static constexpr double latencySamples = HalfSampleAllpass::delaySamples;

    /** Stores the 20 ms fade step for runningRateHz, clears state and settles
        on the pending mode. */
    void prepare (double runningRateHz) noexcept;

    /** Both channels at once through lanes::PairSoftSaturation, which
        computes processChannelByChannel()'s formula in the two lanes of a
        vector (its bits, with the library's exponential in each lane). */
    void process (double* left, double* right, int count) noexcept;

    /** The plain formula, one channel after the other at each sample. */
    void processChannelByChannel (double* left, double* right, int count) noexcept;

    /** The curve's residual S(x) - g x and its antiderivative. */
    static double residual (const Curve&, double x) noexcept;
    static double residualIntegral (const Curve&, double x) noexcept;

private:
    void loadMode() noexcept;
    /** Takes a pending mode where the fade allows; false where the curve is
        not heard at all (off and faded out), so only the allpass runs. */
    bool takeMode() noexcept;
    double saturate (Antialiasing&, double x) const noexcept;
};
} // namespace torvel
