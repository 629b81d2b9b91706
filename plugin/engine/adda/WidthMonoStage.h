#pragma once

#include "dsp/Biquad.h"

namespace torvel
{
/** The AD/DA width control and the mono maker below a crossover frequency. */
struct WidthMonoStage
{
    Biquad sideHighPassA, sideHighPassB, midLowPassA, midLowPassB, midHighPassA, midHighPassB;
    double widthSmoothed = 1.0, widthTarget = 1.0, widthPole = 0.0;
    double monoCrossfade = 0.0, monoStep = 1.0, monoTarget = 0.0;
    double rate = 48000.0;
    double width = 1.0;            // 0..2
    double designFrequency = 120.0;
    double monoTargetFrequency = 120.0; // 20..500 Hz
    bool widthOn = false;
    bool monoOn = false;

    /** Stores the rate, the 30 ms width pole and the 20 ms mono step, clears
        state and settles. TODO: the crossover design. */
    void prepare (double fs, double pole, double step) noexcept
    {
        rate = fs;
        widthPole = pole;
        monoStep = step;
        designFrequency = monoTargetFrequency;
        for (auto* b : { &sideHighPassA, &sideHighPassB, &midLowPassA, &midLowPassB, &midHighPassA, &midHighPassB })
            b->clear();
        widthSmoothed = widthTarget = widthOn ? width : 1.0;
        monoCrossfade = monoTarget = monoOn ? 1.0 : 0.0;
    }

    /** TODO: width and mono maker; until they land the signal passes untouched. */
    void process (double* /*left*/, double* /*right*/, int /*count*/) noexcept {}
};
} // namespace torvel
