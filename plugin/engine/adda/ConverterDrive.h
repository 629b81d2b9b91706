#pragma once

#include "dsp/Biquad.h"
#include "dsp/FirstOrderSection.h"
#include "stages/CoreModel.h"

namespace torvel
{
/** The converter colour of the AD/DA section: a transformer-core curve, a
    driven biased tanh and a high-frequency residual, in LITE or FULL mode.
    Capture fades in and out over 15 ms; a mode change fades out, switches at
    zero and fades back in. */
struct ConverterDrive
{
    struct Channel
    {
        CoreModel core;
        Biquad lowPassA, lowPassB;        // FULL only
        FirstOrderSection highPass200, outputHighPass;
        double tanhX1 = 0.0, tanhF1 = 0.0; // antialiasing of the tanh residual
        double hfX1 = 0.0, hfF1 = 0.0;     // and of the high-frequency residual

        void clearAntialiasing() noexcept { tanhX1 = tanhF1 = hfX1 = hfF1 = 0.0; }
    };

    struct ModeConstants
    {
        double bias, logCoshBias, driveGain, hfWeight, coreScale, coreSaturation, coreHysteresis, coreEven;
        bool lowPass;
    };

    Channel channels[2];
    ModeConstants constants {};
    double tanhBias = 0.0, slopeScale = 1.0; // tanh b and 1 / (1 - tanh^2 b)
    double amountSmoothed = 0.35, amountTarget = 0.35, amountPole = 0.0;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    int mode = 0, pendingMode = 0; // 0 LITE, 1 FULL
    double rate = 48000.0;
    double driveAmount = 0.35;     // 0..1
    double lastAmount = -1.0, amountPower = 0.0; // amount^0.55
    bool capture = true;

    /** Loads the constants of the mode in force, designs the core and the
        FULL low-pass and clears their state. */
    void prepare() noexcept;

    /** Stores the rate, the 30 ms amount pole and the 15 ms capture fade,
        designs the fixed high-passes, takes the pending mode, clears state and
        settles. Adds no delay. */
    void prepare (double runningRateHz) noexcept;

    void process (double* left, double* right, int count) noexcept;

    /** One channel's wet sample, the plain formula; process() runs both
        channels at once through lanes::PairConverterDrive, which computes the
        same formula in the two lanes of a vector. */
    double processSample (Channel&, double x) noexcept;
};
} // namespace torvel
