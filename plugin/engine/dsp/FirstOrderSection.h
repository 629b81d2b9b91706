#pragma once

#include <cmath>

namespace torvel
{
/** A first-order section y = b0 x + b1 x1 - a1 y1; states below 1e-30 are
    stored as 0. Identity until designed. */
struct FirstOrderSection
{
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
    double x1 = 0.0, y1 = 0.0;

    double process (double x) noexcept
    {
        double y = b0 * x + b1 * x1 - a1 * y1;
        if (std::abs (y) < 1.0e-30)
            y = 0.0;
        x1 = std::abs (x) < 1.0e-30 ? 0.0 : x;
        y1 = y;
        return y;
    }

    void clear() noexcept { x1 = y1 = 0.0; }

    /** First-order high-pass at frequencyHz (capped at 0.49 of the rate). */
    void designHighPass (double frequencyHz, double sampleRateHz) noexcept
    {
        const double k = warp (frequencyHz, sampleRateHz);
        b0 = 1.0 / (1.0 + k);
        b1 = -b0;
        a1 = (k - 1.0) / (k + 1.0);
    }

    /** First-order low-pass at frequencyHz (capped at 0.49 of the rate). */
    void designLowPass (double frequencyHz, double sampleRateHz) noexcept
    {
        const double k = warp (frequencyHz, sampleRateHz);
        b0 = b1 = k / (1.0 + k);
        a1 = (k - 1.0) / (k + 1.0);
    }

    /** tan (pi f / fs) with f capped at 0.49 fs. */
    static double warp (double frequencyHz, double sampleRateHz) noexcept
    {
        return std::tan (3.141592653589793 * std::fmin (frequencyHz, 0.49 * sampleRateHz) / sampleRateHz);
    }
};
} // namespace torvel
