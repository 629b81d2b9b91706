#pragma once

#include "../dsp/Biquad.h"
#include "../dsp/FirstOrderSection.h"
#include "../dsp/ShortDelay.h"
#include "AntialiasedCore.h"
#include "BiasedTanh.h"
#include "ClipCurve.h"
#include "ColourStage.h"
#include "CoreModel.h"
#include "DryPathAllpass.h"
#include "PreampGainMatch.h"
#include "PreampTables.h"

#include <array>

namespace torvel
{
namespace lanes
{
template <typename Maths, typename Cores>
struct PreampPair;
struct PairCores;
struct VectorMaths;
} // namespace lanes

/** Colour stage 6: the transformer-coupled preamp with three voices, four
    circuit variants, optional transient smoothing and automatic gain match.
    Always in Stereo; its amount (heat) does not decide whether it fades in. */
struct PreampStage : ColourStage<PreampStage>, DryPathAllpass, PreampGainMatch
{
    int voice = 0, pendingVoice = 0;       // 0 Ember, 1 Alloy, 2 Prism
    int variant = 0, pendingVariant = 0;   // 0..3: A..D
    bool smooth = false, pendingSmooth = false;

    PreampVoice voiceRow = voiceTable[0];
    PreampVariant variantRow = variantTable[0];
    BiasedTanh saturationCurve;
    ClipCurve clipCurve;
    double clipLevel = 1.0;
    double drive = 1.0, inverseDrive = 1.0;
    double followerAttack = 0.0, followerRelease = 0.0, transientSmoother = 0.0;

    struct Channel
    {
        CoreModel inputCore, outputCore;
        double envelope = 0.0, transientGain1 = 1.0, transientGain2 = 1.0;
        Biquad lowA, lowB, highA, highB;
        FirstOrderSection shelf;
        Biquad bell;
        AntialiasedCore saturation, clipper;
        DryDelay lowDelay, saturatedDelay, highDelay;
        FirstOrderSection outputHighPass;
    };
    std::array<Channel, 2> channels;

    static constexpr double dryAllpassHz = 12000.0;

    static constexpr bool amountCounts = false;

    bool changePending() const noexcept
    {
        return pendingRoute != route || pendingVoice != voice || pendingVariant != variant || pendingSmooth != smooth;
    }

    /** The controls distributed once per sub-block. Heat does not decide
        whether the stage fades in; voice, variant and smoothing wait for the
        crossfade to reach 0, the gain match follows at once. */
    void setControls (double heat, bool isOn, int voiceWanted, int variantWanted, bool matchGain, bool smoothWanted) noexcept
    {
        amount = heat;
        on = isOn;
        pendingVoice = voiceWanted;
        pendingVariant = variantWanted;
        gainMatch = matchGain;
        pendingSmooth = smoothWanted;
    }

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. The saturated
        band passes two antialiased cores in series. */
    static constexpr int latencySamples (bool isOversampled) noexcept { return 2 * AntialiasedCore::alignmentSamples (isOversampled); }

    using ColourStage<PreampStage>::prepare;

    /** Loads the voice and variant in force and designs for the stage's rate. */
    void prepare() noexcept;

    /** Stores the compensation the antialiased sections use, then reset(). */
    void prepareKernel (double compensation) noexcept
    {
        hfCompensation = compensation;
        reset();
    }

    /** Takes the pending voice, variant and smoothing, clears all state and
        re-prepares, with the gain match back at unity. */
    void reset() noexcept;

    void applyPendingChange() noexcept
    {
        route = pendingRoute;
        reset();
    }

    void updateDerived (double smoothedAmount) noexcept;

    using PreampGainMatch::beginSample;

    /** The wet sample of one channel: the kernel's plain formula. The frame
        runs both channels at once through PairKernel, which computes the same
        formula in the two lanes of a vector. */
    double processSample (int channel, double input, double allpassedDry) noexcept;

    using PairKernel = lanes::PreampPair<lanes::VectorMaths, lanes::PairCores>;

    /** The frame's Stereo loop around the widest build of PairKernel this
        processor runs (PreampKernels.h). */
    using PairRun = void (*) (PreampStage& stage, double* left, double* right, int count) noexcept;
    static PairRun widestPairRun() noexcept;

    /** The compensation coefficient the antialiased sections use. */
    double hfCompensation = 0.0;
};

extern template struct ColourStage<PreampStage>;
} // namespace torvel
