#pragma once

#include <cmath>

namespace torvel
{
/** The linear companion of one antialiased nonlinearity inside the SLAM!
    compressor. It hands the nonlinearity its argument d and returns the input
    delayed exactly as the antialiased residual of d will be:
    mode 0: d = x[n-1], aligned = half-sample allpass of x[n-1] (1.5 samples);
    mode 1: d = three-tap HF-compensated x[n-1], aligned = mean of two d (1.5);
    mode 2: d as in mode 1, aligned = mean of three d (2 samples, for the
    second-order antialiasing). */
struct SlamAlignment
{
    int mode = 0;
    double r = 0.0; // HF-compensation coefficient of the three-tap filter
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, d1 = 0.0, d2 = 0.0;

    /** Multiplied by rather than divided by 3: a division's latency would sit
        on the compressor's loop from one sample's gain to the next. */
    static constexpr double oneThird = 1.0 / 3.0;

    /** Mode 1 for 88 kHz and up, mode 2 (when allowed) for 150 kHz and up. */
    void design (double fs, bool allowSecondOrder) noexcept;
    void clear() noexcept { x1 = x2 = y1 = d1 = d2 = 0.0; }

    /** Advances by one input sample; d is what the nonlinearity takes. */
    double process (double x, double& d) noexcept
    {
        double y;
        if (mode == 0)
        {
            d = x1;
            y = x2 + (x1 - y1) * oneThird;
            if (std::abs (y) < 1.0e-30)
                y = 0.0;
            y1 = y;
        }
        else
        {
            d = (1.0 + 2.0 * r) * x1 - r * x - r * x2;
            y = mode == 1 ? (d + d1) * 0.5 : (d + d1 + d2) * oneThird;
            d2 = d1;
            d1 = d;
        }
        x2 = x1;
        x1 = x;
        return y;
    }
};
} // namespace torvel
