#pragma once

#include "../dsp/Biquad.h"
#include "../dsp/FirstOrderSection.h"
#include "../dsp/ShortDelay.h"
#include "AntialiasedCore.h"
#include "BiasedTanh.h"
#include "ColourStage.h"

#include <array>

namespace torvel
{
/** Colour stage 3: saturation of one band of the side signal. Always works on
    the side, so its route is fixed at construction. */
struct SpreadStage : ColourStage<SpreadStage>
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

    /** Spread always works on the side: its route is not a control. A band
        change waits for the crossfade to reach 0. */
    void setControls (double stageAmount, bool isOn, bool highBand) noexcept
    {
        amount = stageAmount;
        on = isOn;
        pendingBand = highBand;
    }

    bool changePending() const noexcept { return pendingRoute != route || pendingBand != band; }

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. */
    static constexpr int latencySamples (bool isOversampled) noexcept { return AntialiasedCore::alignmentSamples (isOversampled); }

    /** Takes the pending band, designs it for the stage's rate and clears the kernel. */
    void prepareKernel (double compensation) noexcept;
    void clearKernel() noexcept;
    /** Takes the pending band (and route) and redesigns the band. */
    void applyPendingChange() noexcept;
    void updateDerived (double smoothedAmount) noexcept;

    /** The wet sample of the side signal. */
    double processSample (int channel, double input) noexcept;
};

extern template struct ColourStage<SpreadStage>;
} // namespace torvel
