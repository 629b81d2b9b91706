#pragma once

namespace torvel
{
/** The converter colour of the AD/DA section: a core curve, a driven biased
    tanh and a high-frequency residual, in LITE or FULL mode. */
struct ConverterDrive
{
    double amountSmoothed = 0.35, amountTarget = 0.35, amountPole = 0.0;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    int mode = 0, pendingMode = 0; // 0 LITE, 1 FULL
    double rate = 48000.0;
    double driveAmount = 0.35;     // 0..1
    bool capture = true;

    /** Loads the constants of the mode in force and designs the filters.
        TODO: the mode constants, core model and filters. */
    void prepare() noexcept {}

    /** Stores the rate and the ramps, clears state and settles. */
    void settle (double fs, double pole, double crossfadeStep) noexcept
    {
        rate = fs;
        amountPole = pole;
        step = crossfadeStep;
        mode = pendingMode;
        prepare();
        amountSmoothed = amountTarget = driveAmount;
        crossfade = target = capture ? 1.0 : 0.0;
    }

    /** TODO: the drive; until it lands the signal passes untouched. */
    void process (double* /*left*/, double* /*right*/, int /*count*/) noexcept {}
};
} // namespace torvel
