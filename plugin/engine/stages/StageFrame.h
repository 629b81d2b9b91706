#pragma once

#include "dsp/ShortDelay.h"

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

    /** The controls distributed once per sub-block: a change of route waits
        for the crossfade to reach 0. */
    void setControls (double stageAmount, bool isOn, int routeWanted) noexcept
    {
        amount = stageAmount;
        on = isOn;
        pendingRoute = routeWanted;
    }

    /** Stores the running rate, the 12 ms crossfade step, the 30 ms amount
        pole and the dry delay; clears the dry lines. */
    void prepareFrame (double fs, bool isOversampled, int dryDelaySamples) noexcept;

    /** Applies a pending route and leaves the stage fully on or fully off
        (on when on and amount > 0; countAmount false ignores the amount). */
    void settle (bool countAmount = true) noexcept;

    /** Each channel passes through its dry delay only. */
    void passThroughDry (double* left, double* right, int count) noexcept;
};
} // namespace torvel
