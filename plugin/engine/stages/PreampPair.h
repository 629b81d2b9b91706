#pragma once

#include "PreampStage.h"
#include "lanes/PairAntialiasedCore.h"
#include "lanes/PairCore.h"
#include "lanes/PairCurves.h"
#include "lanes/PairFilters.h"

namespace torvel::lanes
{
/** The preamp's wet kernel with the left channel in lane 0 and the right in
    lane 1: PreampStage::processSample() for both channels at once. It takes
    the channels' state from the stage when made, for one block, and gives it
    back with storeTo(). With Maths computing the scalar library functions in
    each lane it gives processSample()'s bits exactly. */
template <typename Maths>
struct PreampPair
{
    PreampStage& stage;
    PairCore inputCore, outputCore;
    Pair envelope, transientGain1, transientGain2;
    PairBiquad lowA, lowB, highA, highB;
    PairFirstOrder shelf;
    PairBiquad bell;
    PairAntialiasedCore saturation, clipper;
    PairDelay<8> lowDelay, saturatedDelay, highDelay;
    PairFirstOrder outputHighPass;
    PairBiasedTanh<Maths> saturationCurve;
    PairClipCurve clipCurve;

    explicit PreampPair (PreampStage& s) noexcept
        : stage (s),
          inputCore (left().inputCore, right().inputCore), outputCore (left().outputCore, right().outputCore),
          envelope (pairOf (left().envelope, right().envelope)),
          transientGain1 (pairOf (left().transientGain1, right().transientGain1)),
          transientGain2 (pairOf (left().transientGain2, right().transientGain2)),
          lowA (left().lowA, right().lowA), lowB (left().lowB, right().lowB),
          highA (left().highA, right().highA), highB (left().highB, right().highB),
          shelf (left().shelf, right().shelf), bell (left().bell, right().bell),
          saturation (left().saturation, right().saturation), clipper (left().clipper, right().clipper),
          lowDelay (left().lowDelay, right().lowDelay), saturatedDelay (left().saturatedDelay, right().saturatedDelay),
          highDelay (left().highDelay, right().highDelay), outputHighPass (left().outputHighPass, right().outputHighPass),
          saturationCurve (s.saturationCurve), clipCurve (s.clipCurve)
    {
    }

    /** The wet samples of both channels; the stage's beginSample() has run. */
    Pair process (const Pair& input, const Pair& allpassedDry) noexcept
    {
        auto& s = stage;
        Pair d = Pair (s.drive) * input;

        if (s.smooth)
        {
            const Pair level = xsimd::abs (d);
            const Pair pole = xsimd::select (envelope < level, Pair (s.followerAttack), Pair (s.followerRelease));
            envelope = flushed (level + (envelope - level) * pole);
            const Pair threshold (0.7 * s.clipLevel);
            const Pair target = xsimd::select (envelope > threshold, ((envelope - threshold) * Pair (0.3) + threshold) / envelope, Pair (1.0));
            transientGain1 = transientGain1 + (target - transientGain1) * Pair (s.transientSmoother);
            transientGain2 = transientGain2 + (transientGain1 - transientGain2) * Pair (s.transientSmoother);
            d = d * transientGain2;
        }

        d = d + inputCore.process (d);

        const Pair low = lowB.process (lowA.process (d));
        const Pair high = highB.process (highA.process (d));

        const Pair saturationDrive (s.voiceRow.saturationDrive);
        Pair v = lowDelay.process (low);
        v = v + saturation.process (low * saturationDrive, saturationCurve) / saturationDrive;

        const Pair clipLevel (s.clipLevel);
        const Pair delayed = saturatedDelay.process (v);
        const Pair q = clipper.process (v / clipLevel, clipCurve);
        const Pair sum = clipLevel * q + delayed + highDelay.process (high);

        Pair y = sum + outputCore.process (sum);
        y = bell.process (shelf.process (y));

        const Pair normalised = y * Pair (s.inverseDrive);
        const Pair inputSquared = input * input, outputSquared = normalised * normalised;
        s.inputAccumulator += leftOf (inputSquared);
        s.inputAccumulator += rightOf (inputSquared);
        s.outputAccumulator += leftOf (outputSquared);
        s.outputAccumulator += rightOf (outputSquared);
        return outputHighPass.process (normalised * Pair (s.gainMatchGain) - allpassedDry);
    }

    void storeTo (PreampStage& s) const noexcept
    {
        auto& l = s.channels[0];
        auto& r = s.channels[1];
        inputCore.storeTo (l.inputCore, r.inputCore);
        outputCore.storeTo (l.outputCore, r.outputCore);
        split (envelope, l.envelope, r.envelope);
        split (transientGain1, l.transientGain1, r.transientGain1);
        split (transientGain2, l.transientGain2, r.transientGain2);
        lowA.storeTo (l.lowA, r.lowA);
        lowB.storeTo (l.lowB, r.lowB);
        highA.storeTo (l.highA, r.highA);
        highB.storeTo (l.highB, r.highB);
        shelf.storeTo (l.shelf, r.shelf);
        bell.storeTo (l.bell, r.bell);
        saturation.storeTo (l.saturation, r.saturation);
        clipper.storeTo (l.clipper, r.clipper);
        lowDelay.storeTo (l.lowDelay, r.lowDelay);
        saturatedDelay.storeTo (l.saturatedDelay, r.saturatedDelay);
        highDelay.storeTo (l.highDelay, r.highDelay);
        outputHighPass.storeTo (l.outputHighPass, r.outputHighPass);
    }

private:
    PreampStage::Channel& left() noexcept { return stage.channels[0]; }
    PreampStage::Channel& right() noexcept { return stage.channels[1]; }
};
} // namespace torvel::lanes
