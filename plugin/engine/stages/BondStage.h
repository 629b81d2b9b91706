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
/** Colour stage 1: tape-like saturation with a level-dependent high-frequency
    loss, a low bump and its 14 kHz dry-path allpass. */
struct BondStage : ColourStage<BondStage>, DryPathAllpass
{
    struct Channel
    {
        FirstOrderSection preEmphasis, deEmphasis;
        Biquad lowPassA, lowPassB, detectorHighPass, lossLowPass, dryLowPass, bell, bumpHighPass;
        FirstOrderSection highPass;
        AntialiasedCore core;
        double meanSquare = 0.0, envelope = 0.0;
        double smoothed1 = 0.0, smoothed2 = 0.0; // the 120 Hz smoother pair
    };

    static constexpr double dryAllpassHz = 14000.0;

    std::array<Channel, 2> channels;
    BiasedTanh curve; // bias 0: plain tanh (v) - v
    double drive = 1.0, wetGain = 0.0, mix = 0.0;
    double meanSquareCoefficient = 0.0, attackCoefficient = 0.0, releaseCoefficient = 0.0;
    double smootherCoefficient = 0.0;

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

extern template struct ColourStage<BondStage>;
} // namespace torvel
