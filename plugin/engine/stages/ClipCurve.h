#pragma once

#include <cmath>

namespace torvel
{
/** The preamp's clip residual c(z) - z: c is odd, has slope 1 up to 1 - k,
    bends through a polynomial knee of width 2k and holds at 1 from 1 + k. */
struct ClipCurve
{
    double knee = 0.5;

    double clip (double z) const noexcept
    {
        const double a = std::abs (z), g0 = 1.0 - knee, g1 = 1.0 + knee;
        if (a <= g0)
            return z;
        if (a >= g1)
            return std::copysign (1.0, z);
        const double p = (a - g0) / (2.0 * knee);
        const double p4 = p * p * p * p;
        return std::copysign (g0 + 2.0 * knee * (p - p4 * (2.5 - 3.0 * p + p * p)), z);
    }

    double value (double z) const noexcept { return clip (z) - z; }

    double antiderivative (double z) const noexcept
    {
        const double a = std::abs (z), g0 = 1.0 - knee, g1 = 1.0 + knee;
        if (a <= g0)
            return 0.0;
        const double w = 2.0 * knee;
        const auto kneeIntegral = [g0, w] (double j)
        {
            const double j2 = j * j, j5 = j2 * j2 * j;
            return 0.5 * g0 * g0 + w * (g0 * j + w * (0.5 * j2 - 0.5 * j5 + 0.5 * j5 * j - j5 * j2 / 7.0));
        };
        const double integral = a < g1 ? kneeIntegral ((a - g0) / w) : kneeIntegral (1.0) + (a - g1);
        return integral - 0.5 * z * z;
    }
};
} // namespace torvel
