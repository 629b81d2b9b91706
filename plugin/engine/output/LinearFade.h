#pragma once

#include "dsp/Ramps.h"

namespace torvel
{
/** A linear fade between 0 and 1: value moves toward target by step on every
    sample and lands on it exactly. */
struct LinearFade
{
    double value = 0.0;
    double step = 1.0;
    double target = 0.0;

    double next() noexcept
    {
        value = rampToward (value, target, step);
        return value;
    }

    /** At rest on v: no fade until the target moves. */
    void settle (double v) noexcept { value = target = v; }
};
} // namespace torvel
