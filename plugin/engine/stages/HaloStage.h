#pragma once

#include "../dsp/Biquad.h"
#include "../dsp/FirstOrderSection.h"
#include "AntialiasedCore.h"
#include "BiasedTanh.h"
#include "ColourStage.h"
#include "DryPathAllpass.h"

#include <array>

namespace torvel
{
/** Colour stage 4: saturation of the 4 to 10 kHz band with its 10 kHz
    dry-path allpass. */
struct HaloStage : ColourStage<HaloStage>, DryPathAllpass
{
    struct Channel
    {
        Biquad lowPassA, lowPassB, bandLowPass, dryLowPass; // 10, 10, 4 kHz; 4 kHz Q 0.5
        AntialiasedCore core;
        FirstOrderSection highPass; // 20 Hz
    };

    static constexpr double dryAllpassHz = 10000.0;

    std::array<Channel, 2> channels;
    BiasedTanh curve;
    double drive = 1.0, mix = 0.0;

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. */
    static constexpr int latencySamples (bool isOversampled) noexcept { return AntialiasedCore::alignmentSamples (isOversampled); }

    void prepareKernel (double hfCompensation) noexcept;
    void clearKernel() noexcept;
    void applyPendingChange() noexcept;
    void updateDerived (double smoothedAmount) noexcept;

    /** The wet sample for one channel or route, given the allpassed dry. */
    double processSample (int channel, double input, double allpassedDry) noexcept;
};

extern template struct ColourStage<HaloStage>;
} // namespace torvel
