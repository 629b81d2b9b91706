#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayLines.h"

#include <array>

namespace torvel
{
/** What every colour stage shares: the on/off crossfade, the amount smoother,
    the pending route and the dry delay that keeps the untouched signal aligned
    with the stage's processed signal. */
struct StageFrame
{
    static constexpr int maxBlock = 2048; // 256 base-rate samples at factor 8

    bool oversampled = false;
    DryDelay dryLeft, dryRight;
    double rate = 48000.0;
    double amount = 0.0;
    bool on = true;
    int route = 0;        // 0 Stereo, 1 Mid, 2 Side
    int pendingRoute = 0;
    double crossfade = 0.0, crossfadeStep = 1.0, crossfadeTarget = 0.0;
    double amountSmoothed = 0.0, amountTarget = 0.0, amountPole = 0.0;
    double lastAmount = -1.0; // -1: derived values stale

    /** Whether the stage counts its amount for fading in (the preamp does not). */
    static constexpr bool amountCounts = true;

    /** A change waiting for the crossfade to reach 0; stages with more pending
        fields extend this. */
    bool changePending() const noexcept { return pendingRoute != route; }

    /** Work done once per active sample before the kernels (the preamp's gain match). */
    void beginSample() noexcept {}

    /** Stores the running-rate constants and the dry delay; clears the dry lines. */
    void prepareFrame (double fs, bool isOversampled, double step, double pole, int dryDelaySamples) noexcept;

    /** Applies a pending route and leaves the stage fully on or fully off
        (on when on and amount > 0; countAmount false ignores the amount). */
    void settle (bool countAmount = true) noexcept;

    /** Each channel passes through its dry delay only. */
    void passThroughDry (double* left, double* right, int count) noexcept;
};

/** The dry-path allpass of bond, halo and preamp and the record of how far the
    stage was faded in on each sample of the last call, which the block loop
    uses to run its own dry copy through the same allpass. */
struct DryPathAllpass
{
    Biquad allpassLeft, allpassRight;
    std::array<double, StageFrame::maxBlock> mixRecord {};

    /** Runs the allpasses over the (delayed) dry samples to keep their state
        current without touching the signal, and records a mix of 0. */
    void runIdle (const double* left, const double* right, int count) noexcept;
};
} // namespace torvel
