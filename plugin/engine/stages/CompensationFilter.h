#pragma once

#include "dsp/Flushed.h"

namespace torvel
{
/** Three-tap filter [-r, 1 + 2r, -r]: one sample of delay, lifting the highs
    the antialiasing loses. */
struct CompensationFilter
{
    static constexpr double delaySamples = 1.0;

    double r = 0.0;
    double u1 = 0.0, u2 = 0.0;

    double process (double u0) noexcept
    {
        const double y = (1.0 + 2.0 * r) * u1 - r * u0 - r * u2;
        u2 = u1;
        u1 = flushed (u0);
        return y;
    }

    void clear() noexcept { u1 = u2 = 0.0; }
};
} // namespace torvel
