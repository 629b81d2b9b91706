#pragma once

#include "TestSignals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace torvel::test
{
/** An independent true-peak reference: 32x oversampling with a long (128-tap
    per phase) Kaiser-windowed sinc, refined by a parabola through the largest
    value and its neighbours. Accurate to well under 0.01 dB for content up to
    0.45 of the sample rate. */
class ReferenceTruePeak
{
public:
    static constexpr int factor = 32;
    static constexpr int half = 64; // taps either side of the interpolated point

    ReferenceTruePeak()
    {
        for (int k = 0; k < 2 * half; ++k)
            for (int m = 0; m < factor; ++m)
            {
                // Position m / factor past sample n, from sample n + half - k.
                const double t = (double) m / factor - (half - k);
                table[(size_t) k][(size_t) m] = sinc (t) * kaiser (t, half + 1.0, 12.0);
            }
    }

    /** Largest interpolated magnitude of x between samples begin and end. */
    double peak (const std::vector<double>& x, size_t begin, size_t end) const
    {
        begin = std::max (begin, (size_t) half);
        end = std::min (end, x.size() - half);
        double best = 0.0;
        for (size_t n = begin; n < end; ++n)
        {
            std::array<double, factor + 1> y {};
            for (int k = 0; k < 2 * half; ++k)
            {
                const double v = x[n + half - (size_t) k];
                for (int m = 0; m < factor; ++m)
                    y[(size_t) m] += v * table[(size_t) k][(size_t) m];
            }
            y[factor] = x[n + 1];
            for (int m = 0; m <= factor; ++m)
                y[(size_t) m] = std::abs (y[(size_t) m]);
            for (int m = 1; m < factor; ++m)
            {
                const double a = y[(size_t) m - 1], b = y[(size_t) m], c = y[(size_t) m + 1];
                double value = b;
                const double d = a - 2.0 * b + c;
                if (b >= a && b >= c && d < 0.0)
                    value = b - 0.125 * (a - c) * (a - c) / d;
                best = std::max (best, value);
            }
            best = std::max (best, y[0]);
        }
        return best;
    }

    double peak (const std::vector<double>& x) const { return peak (x, 0, x.size()); }

private:
    std::array<std::array<double, factor>, 2 * half> table {};
};

inline double decibels (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}
} // namespace torvel::test
