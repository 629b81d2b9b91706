#pragma once

#include <cmath>

namespace torvel
{
/** A biquad in transposed direct form II; states below 1e-30 are stored as 0
    so silence never leaves denormals behind. Identity until designed. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        if (std::abs (s1) < 1.0e-30) s1 = 0.0;
        if (std::abs (s2) < 1.0e-30) s2 = 0.0;
        return y;
    }

    void clear() noexcept { s1 = s2 = 0.0; }

    /** The second-order allpass sharing the denominator of a Butterworth
        low-pass at frequencyHz (capped at 0.49 of the rate). */
    void designAllpass (double frequencyHz, double sampleRateHz) noexcept
    {
        const double f = std::fmin (frequencyHz, 0.49 * sampleRateHz);
        const double w0 = 2.0 * 3.141592653589793 * f / sampleRateHz;
        const double alpha = std::sin (w0) / std::sqrt (2.0);
        const double a0 = 1.0 + alpha;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha) / a0;
        b0 = a2;
        b1 = a1;
        b2 = 1.0;
    }
};
} // namespace torvel
