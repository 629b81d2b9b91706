#pragma once

#include "dsp/Biquad.h"

namespace torvel
{
/** The +2 dB low shelf at 120 Hz after the colour chain, faded in and out
    over 20 ms. */
struct BassShelf
{
    Biquad shelfLeft, shelfRight;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    double rate = 48000.0;
    bool on = false;

    /** Stores the rate and the 20 ms fade step, designs the shelf, clears
        state and settles fully on or off. */
    void prepare (double runningRateHz) noexcept;

    /** In place; a shelf that is off and faded out leaves the samples alone. */
    void process (double* left, double* right, int count) noexcept;
};
} // namespace torvel
