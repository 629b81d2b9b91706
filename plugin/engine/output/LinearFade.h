#pragma once

#include "dsp/Ramps.h"

namespace torvel
{
/** A linear fade between 0 and 1: value moves toward target by step on every
    sample and lands on it exactly. It can be told to wait where it is for a
    number of samples first. */
struct LinearFade
{
    double value = 0.0;
    double step = 1.0;
    double target = 0.0;
    int waitSamples = 0; // samples left before value moves again

    double next() noexcept
    {
        if (waitSamples > 0)
            --waitSamples;
        else
            value = rampToward (value, target, step);
        return value;
    }

    /** At rest on v: no fade until the target moves. */
    void settle (double v) noexcept
    {
        value = target = v;
        waitSamples = 0;
    }

    /** From silence: value 0 for the next samples calls of next, then the fade
        up to 1. */
    void riseAfter (int samples) noexcept
    {
        value = 0.0;
        target = 1.0;
        waitSamples = samples > 0 ? samples : 0;
    }
};
} // namespace torvel
