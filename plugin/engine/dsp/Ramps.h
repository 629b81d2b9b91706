#pragma once

#include <cmath>

namespace torvel
{
/** dB to linear gain and back, in the engine's one form. */
inline double gainFromDecibels (double dB) noexcept { return std::exp (dB * 0.11512925464970228); }

/** The pole of a one-pole smoother with time constant seconds at rateHz. */
inline double onePolePole (double seconds, double rateHz) noexcept { return std::exp (-1.0 / (seconds * rateHz)); }

/** The per-sample step of a linear fade lasting seconds at rateHz (at most 1). */
inline double rampStep (double seconds, double rateHz) noexcept { return 1.0 / std::fmax (1.0, seconds * rateHz); }

/** Moves value linearly toward target by step, landing exactly on it. */
inline double rampToward (double value, double target, double step) noexcept
{
    if (value < target)
        return value + step >= target ? target : value + step;
    if (value > target)
        return value - step <= target ? target : value - step;
    return value;
}

/** A one-pole glide toward target that snaps onto it once within 1e-12. */
struct SmoothedGain
{
    double current = 1.0;
    double target = 1.0;
    double pole = 0.0;

    double next() noexcept
    {
        current = target + (current - target) * pole;
        if (std::abs (current - target) < 1.0e-12)
            current = target;
        return current;
    }

    void settle (double value) noexcept { current = target = value; }
};
} // namespace torvel
