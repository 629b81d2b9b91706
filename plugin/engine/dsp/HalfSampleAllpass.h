#pragma once

namespace torvel
{
/** The half-sample allpass y = x1 + (x - y1) / 3: half a sample of delay at low
    frequencies, flat in magnitude. */
struct HalfSampleAllpass
{
    static constexpr double delaySamples = 0.5;

    double x1 = 0.0, y1 = 0.0;

    double process (double x) noexcept
    {
        double y = x1 + (x - y1) / 3.0;
        if (y < 1.0e-30 && y > -1.0e-30)
            y = 0.0;
        x1 = x;
        y1 = y;
        return y;
    }

    void clear() noexcept { x1 = y1 = 0.0; }
};
} // namespace torvel
