#pragma once

#include "dsp/Flushed.h"

#include <cmath>

namespace torvel
{
/** First-order antiderivative antialiasing of a curve with value() and
    antiderivative(); the output lags by half a sample. */
struct Antialiaser
{
    static constexpr double delaySamples = 0.5;

    double x1 = 0.0, F1 = 0.0;

    template <typename Curve>
    double process (double v, const Curve& curve) noexcept
    {
        const double F = curve.antiderivative (v);
        const double dv = v - x1;
        const double y = std::abs (dv) > 1.0e-5 ? (F - F1) / dv : curve.value (0.5 * (v + x1));
        x1 = flushed (v);
        F1 = flushed (F);
        return y;
    }

    void clear() noexcept { x1 = F1 = 0.0; }
};
} // namespace torvel
