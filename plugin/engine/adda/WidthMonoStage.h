#pragma once

#include "dsp/Biquad.h"

namespace torvel
{
/** The AD/DA width control and the mono maker: below the crossover frequency
    the side is removed by a fourth-order Linkwitz-Riley high-pass, while the
    mid passes the matching Linkwitz-Riley allpass so both keep one phase. */
struct WidthMonoStage
{
    Biquad sideHighPassA, sideHighPassB, midLowPassA, midLowPassB, midHighPassA, midHighPassB;
    double widthSmoothed = 1.0, widthTarget = 1.0, widthPole = 0.0;
    double monoCrossfade = 0.0, monoStep = 1.0, monoTarget = 0.0;
    double rate = 48000.0;
    double width = 1.0;                 // 0..2
    double designFrequency = 120.0;
    double monoTargetFrequency = 120.0; // 20..500 Hz
    bool widthOn = false;
    bool monoOn = false;

    /** Stores the rate, the 30 ms width pole and the 20 ms mono step, designs
        the crossover at the mono frequency, clears state and settles. Adds no
        delay. */
    void prepare (double runningRateHz) noexcept;

    /** In place; one crossover glide step per call. */
    void process (double* left, double* right, int count) noexcept;

private:
    void designCrossover() noexcept;
};
} // namespace torvel
