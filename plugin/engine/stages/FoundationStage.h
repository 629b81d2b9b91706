#pragma once

#include "../dsp/Biquad.h"
#include "../dsp/FirstOrderSection.h"
#include "ColourStage.h"

#include <array>

namespace torvel
{
/** Colour stage 2: even harmonics generated from the low bass. */
struct FoundationStage : ColourStage<FoundationStage>
{
    struct Channel
    {
        FirstOrderSection highPass;              // 12 Hz
        Biquad lowPass, harmonicLowPass, harmonicHighPass; // 120 Hz, 420 Hz, 18 Hz
    };

    std::array<Channel, 2> channels;
    double drive = 1.0, mix = 0.0;

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. */
    static constexpr int latencySamples (bool) noexcept { return 0; }

    void prepareKernel() noexcept;
    void clearKernel() noexcept;
    void applyPendingChange() noexcept;
    void updateDerived (double smoothedAmount) noexcept;

    /** The wet sample for one channel or the mid. */
    double processSample (int channel, double input) noexcept;
};

extern template struct ColourStage<FoundationStage>;
} // namespace torvel
