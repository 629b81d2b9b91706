#pragma once

#include "dsp/Biquad.h"

namespace torvel
{
/** The +2 dB low shelf at 120 Hz after the colour chain, faded in and out. */
struct BassShelf
{
    Biquad shelfLeft, shelfRight;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    double rate = 48000.0;
    bool on = false;

    /** Stores the rate and the 20 ms fade step, clears state and settles fully
        on or off. TODO: the shelf design. */
    void prepare (double fs, double crossfadeStep) noexcept
    {
        rate = fs;
        step = crossfadeStep;
        shelfLeft.clear();
        shelfRight.clear();
        crossfade = target = on ? 1.0 : 0.0;
    }

    /** TODO: the shelf; until it lands the signal passes untouched. */
    void process (double* /*left*/, double* /*right*/, int /*count*/) noexcept {}
};
} // namespace torvel
