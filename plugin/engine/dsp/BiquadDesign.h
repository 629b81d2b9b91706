#pragma once

#include "Biquad.h"

#include <cmath>

namespace torvel
{
/** Cookbook designs for the colour kernels. Every frequency is capped at 0.49
    of the rate; alphaDivisor d gives alpha = sin (w0) / d (sqrt 2 for a
    Butterworth section). Only the coefficients change: state is kept. */
namespace biquadDesign
{
inline double angle (double frequencyHz, double fs) noexcept
{
    return 2.0 * 3.141592653589793 * std::fmin (frequencyHz, 0.49 * fs) / fs;
}

inline void lowPass (Biquad& f, double frequencyHz, double fs, double alphaDivisor = std::sqrt (2.0)) noexcept
{
    const double w0 = angle (frequencyHz, fs), c = std::cos (w0), alpha = std::sin (w0) / alphaDivisor;
    const double a0 = 1.0 + alpha;
    f.b0 = f.b2 = (1.0 - c) / 2.0 / a0;
    f.b1 = (1.0 - c) / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
}

inline void highPass (Biquad& f, double frequencyHz, double fs, double alphaDivisor = std::sqrt (2.0)) noexcept
{
    const double w0 = angle (frequencyHz, fs), c = std::cos (w0), alpha = std::sin (w0) / alphaDivisor;
    const double a0 = 1.0 + alpha;
    f.b0 = f.b2 = (1.0 + c) / 2.0 / a0;
    f.b1 = -(1.0 + c) / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
}

/** Peaking bell with linear amplitude parameter a (10^(dB/40)). */
inline void peaking (Biquad& f, double frequencyHz, double fs, double a, double alphaDivisor) noexcept
{
    const double w0 = angle (frequencyHz, fs), alpha = std::sin (w0) / alphaDivisor;
    const double a0 = 1.0 + alpha / a;
    f.b0 = (1.0 + alpha * a) / a0;
    f.b1 = f.a1 = -2.0 * std::cos (w0) / a0;
    f.b2 = (1.0 - alpha * a) / a0;
    f.a2 = (1.0 - alpha / a) / a0;
}
} // namespace biquadDesign
} // namespace torvel
