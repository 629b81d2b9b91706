#pragma once

#include "../dsp/FirstOrderSection.h"
#include "../dsp/HalfSampleAllpass.h"
#include "AntialiasedCore.h"
#include "BiasedTanh.h"
#include "ColourStage.h"
#include "CompensationFilter.h"

#include <array>

namespace torvel
{
/** Colour stage 0: saturation of a pre-emphasised copy with a level-dependent even term. */
struct BodyStage : ColourStage<BodyStage>
{
    struct Channel
    {
        FirstOrderSection preEmphasis, deEmphasis, highPass;
        bool oversampled = false;
        HalfSampleAllpass allpass;
        CompensationFilter inputCompensation, outputCompensation;
        double x1 = 0.0, tanhTerm1 = 0.0, evenTerm1 = 0.0; // antialiasing
        double meanSquare = 0.0, envelope = 0.0;
    };

    std::array<Channel, 2> channels;
    BiasedTanh curve;
    double drive = 1.0, wetGain = 0.0;
    double meanSquareCoefficient = 0.0, riseCoefficient = 0.0, releaseCoefficient = 0.0;

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. */
    static constexpr int latencySamples (bool isOversampled) noexcept { return AntialiasedCore::alignmentSamples (isOversampled); }

    /** Designs the filters and detector for the stage's rate and clears the kernel. */
    void prepareKernel (double hfCompensation) noexcept;
    void clearKernel() noexcept;
    void applyPendingChange() noexcept;
    void updateDerived (double smoothedAmount) noexcept;

    /** The wet (difference) sample for one channel or route. */
    double processSample (int channel, double input) noexcept;
};

extern template struct ColourStage<BodyStage>;
} // namespace torvel
