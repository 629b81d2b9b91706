#pragma once

#include "../dsp/Biquad.h"
#include "../dsp/ShortDelay.h"
#include "../dsp/FirstOrderSection.h"
#include "AntialiasedCore.h"
#include "BiasedTanh.h"
#include "StageFrame.h"

#include <array>

namespace torvel
{
/** Colour stage 3: saturation of one band of the side signal. Always works on
    the side, so its route is fixed at construction. */
struct SpreadStage : StageFrame
{
    SpreadStage() noexcept { route = pendingRoute = 2; }

    bool band = true;         // true: High mid, false: Low mid
    bool pendingBand = true;

    struct Channel
    {
        Biquad bandHighPass, bandLowPass;
        AntialiasedCore core;
        FirstOrderSection highPass; // 10 Hz
        DryDelay bandDelay;
    };

    std::array<Channel, 2> channels;
    BiasedTanh curve;
    double drive = 1.0, mix = 0.0;
    double hfCompensation = 0.0;

    bool changePending() const noexcept { return pendingRoute != route || pendingBand != band; }

    void prepareKernel (double compensation) noexcept;
    void clearKernel() noexcept;
    /** Takes the pending band (and route) and redesigns the band. */
    void applyPendingChange() noexcept;
    void updateDerived (double smoothedAmount) noexcept;

    /** The wet sample of the side signal. */
    double processSample (int channel, double input) noexcept;
};
} // namespace torvel
