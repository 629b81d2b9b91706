#pragma once

#include "StageFrame.h"
#include "dsp/Biquad.h"

#include <array>

namespace torvel
{
/** The dry-path allpass of bond, halo and preamp and the record of how far the
    stage was faded in on each sample of the last call, which the block loop
    uses to run its own dry copy through the same allpass. */
struct DryPathAllpass
{
    Biquad allpassLeft, allpassRight;
    std::array<double, StageFrame::maxBlock> mixRecord {};

    /** Designs both allpasses at frequencyHz for the running rate and clears
        them and the mix record. */
    void prepareDryPath (double frequencyHz, double runningRateHz) noexcept;

    /** Runs the allpasses over the (delayed) dry samples to keep their state
        current without touching the signal, and records a mix of 0. */
    void runIdle (const double* left, const double* right, int count) noexcept;
};
} // namespace torvel
