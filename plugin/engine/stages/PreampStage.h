#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 6: the transformer-coupled preamp with three voices, four
    circuit variants, optional transient smoothing and automatic gain match.
    Always in Stereo. */
struct PreampStage : StageFrame, DryPathAllpass
{
    int voice = 0, pendingVoice = 0;       // 0 Ember, 1 Alloy, 2 Prism
    int variant = 0, pendingVariant = 0;   // 0..3: A..D
    bool gainMatch = true;
    bool smooth = false, pendingSmooth = false;

    /** The applied gain-match gain, a linear factor the meters report. */
    double gainMatchGain = 1.0;

    /** Loads the voice and variant in force and designs for the stage's rate.
        TODO: voice tables, cores, band split and clip designs. */
    void prepare() noexcept {}

    /** Takes the pending voice, variant and smoothing, clears all state and
        re-prepares. TODO: the gain-match and transient state. */
    void reset() noexcept
    {
        voice = pendingVoice;
        variant = pendingVariant;
        smooth = pendingSmooth;
        prepare();
        amountSmoothed = amountTarget = amount;
        gainMatchGain = 1.0;
        lastAmount = -1.0;
    }

    /** The wet sample of one channel. TODO: the preamp kernel; until it lands
        the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/, double /*allpassedDry*/) noexcept { return 0.0; }
};
} // namespace torvel
