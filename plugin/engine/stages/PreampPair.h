#pragma once

#include "AntialiasedCorePair.h"
#include "BiasedTanhPair.h"
#include "ClipCurvePair.h"
#include "CoreModelPair.h"
#include "PreampStage.h"
#include "simd/PairFilters.h"
#include "simd/PairMaths.h"

#include <algorithm>

namespace torvel::lanes
{
/** The preamp's four transformer cores as two Pair cores, the input cores'
    and the output cores', with QuadCore's interface: the baseline build. */
struct PairCores
{
    PairCore input, output;

    PairCores (const CoreModel& inLeft, const CoreModel& inRight, const CoreModel& outLeft, const CoreModel& outRight) noexcept
        : input (inLeft, inRight), output (outLeft, outRight)
    {
    }

    void process (Pair& in, Pair& out) noexcept
    {
        in = in + input.process (in);
        out = out + output.process (out);
    }

    Pair processInput (const Pair& in) noexcept { return in + input.process (in); }
    Pair processOutput (const Pair& out) noexcept { return out + output.process (out); }

    /** The two Pair cores run on their own: nothing to hold. */
    void hold() noexcept {}
    void release (bool) noexcept {}

    void storeTo (CoreModel& inLeft, CoreModel& inRight, CoreModel& outLeft, CoreModel& outRight) const noexcept
    {
        input.storeTo (inLeft, inRight);
        output.storeTo (outLeft, outRight);
    }
};

/** The preamp's wet kernel with the left channel in lane 0 and the right in
    lane 1: PreampStage::processSample() for both channels at once. It takes
    the channels' state from the stage when made, for one block, and gives it
    back with storeTo(). With Maths computing the scalar library functions in
    each lane it gives processSample()'s bits exactly. Cores runs the four
    transformer cores (PairCores, or QuadCore in a build for wider vectors),
    which give the same bits. */
template <typename Maths, typename Cores = PairCores>
struct PreampPair
{
    PreampStage& stage;
    Cores cores;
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
          cores (left().inputCore, right().inputCore, left().outputCore, right().outputCore),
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

    /** The most samples process() takes at once. */
    static constexpr int chunkSize = 128;

    /** Records the stage's drive for sample i of the next chunk, after the
        frame's glide has updated it for that sample. */
    void recordControls (int i) noexcept
    {
        drive[i] = stage.drive;
        inverseDrive[i] = stage.inverseDrive;
    }

    /** The wet samples of both channels for n <= chunkSize samples, whose
        drives recordControls() has taken; runs the stage's beginSample() for
        each sample. The formula is processSample()'s, computed in passes over
        stretches of the chunk: the two antialiased curves (the costly part,
        with nothing carried from one sample to the next but the last
        argument) each in a pass of its own, so that the processor overlaps
        neighbouring samples' curves. The two cores' feedback loops are each a
        long chain from one sample to the next, so the input side of one
        stretch runs in the same loop as the output side of the stretch
        before, and the two chains overlap (or, with QuadCore, run in the two
        halves of one vector). */
    void process (const Pair* input, const Pair* allpassedDry, Pair* wet, int n) noexcept
    {
        Pair low[chunkSize], high[chunkSize], curve[chunkSize];
        Bands bands { low, high, curve };

        // Where one side has no sample, the other's cores run alone, and
        // the idle side's are held.
        bool holding = false;
        for (int start = 0; start < n; start += stretch)
        {
            const int count = std::min (stretch, n - start);
            if (start == 0)
            {
                cores.hold();
                for (int i = 0; i < count; ++i)
                    inputBack (bands, cores.processInput (inputFront (input, i)), i);
                cores.release (true);
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    const int i = start + k, j = start - stretch + k;
                    Pair d = inputFront (input, i), sum = outputFront (bands, j);
                    cores.process (d, sum);
                    inputBack (bands, d, i);
                    outputBack (bands, sum, j);
                }
                if (count < stretch)
                {
                    cores.hold();
                    holding = true;
                    for (int j = start - stretch + count; j < start; ++j)
                        outputBack (bands, cores.processOutput (outputFront (bands, j)), j);
                }
            }
            middle (bands, start, count);
        }
        if (! holding)
            cores.hold();
        for (int j = (n - 1) / stretch * stretch; j < n; ++j)
            outputBack (bands, cores.processOutput (outputFront (bands, j)), j);
        cores.release (false);

        // The gain match in a copy of its own, which stays in registers.
        auto& s = stage;
        PreampGainMatch match = s;
        for (int i = 0; i < n; ++i)
        {
            match.beginSample();
            const Pair normalised = curve[i];
            match.accumulate (leftOf (input[i]), leftOf (normalised));
            match.accumulate (rightOf (input[i]), rightOf (normalised));
            wet[i] = outputHighPass.process (normalised * Pair (match.gainMatchGain) - allpassedDry[i]);
        }
        static_cast<PreampGainMatch&> (s) = match;
    }

    void storeTo (PreampStage& s) const noexcept
    {
        auto& l = s.channels[0];
        auto& r = s.channels[1];
        cores.storeTo (l.inputCore, r.inputCore, l.outputCore, r.outputCore);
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
    static constexpr int stretch = 16;

    double drive[chunkSize], inverseDrive[chunkSize];

    /** The chunk's samples between the passes: the delayed low band, later
        its saturated copy; the delayed high band; each curve's argument and
        result, and at last the normalised output. */
    struct Bands
    {
        Pair *low, *high, *curve;
    };

    /** Sample i driven and smoothed: the input cores' input. */
    Pair inputFront (const Pair* input, int i) noexcept
    {
        Pair d = Pair (drive[i]) * input[i];
        if (stage.smooth)
            d = d * transientGain (d);
        return d;
    }

    /** From d, the driven sample i with the input cores' contribution: band
        split and the saturation's filters before its curve. */
    void inputBack (const Bands& b, const Pair& d, int i) noexcept
    {
        auto& s = stage;
        const Pair l = lowB.process (lowA.process (d));
        b.high[i] = highDelay.process (highB.process (highA.process (d)));
        b.low[i] = lowDelay.process (l);
        b.curve[i] = saturation.front (l * Pair (s.voiceRow.saturationDrive));
    }

    /** The saturation's curve for count samples from start, the saturated low
        band (the residual added to its delayed copy), and the clip, a
        residual around the saturated band's delayed copy. */
    void middle (const Bands& b, int start, int count) noexcept
    {
        const Pair saturationDrive (stage.voiceRow.saturationDrive), clipLevel (stage.clipLevel);
        saturation.antialias (b.curve + start, count, saturationCurve);
        for (int i = start; i < start + count; ++i)
        {
            const Pair v = b.low[i] + saturation.back (b.curve[i]) / saturationDrive;
            b.low[i] = saturatedDelay.process (v);
            b.curve[i] = clipper.front (v / clipLevel);
        }
        clipper.antialias (b.curve + start, count, clipCurve);
    }

    /** The bands of sample i summed: the output cores' input. */
    Pair outputFront (const Bands& b, int i) noexcept
    {
        return Pair (stage.clipLevel) * clipper.back (b.curve[i]) + b.low[i] + b.high[i];
    }

    /** From y, the sum with the output cores' contribution: the shelf and
        bell, normalised. */
    void outputBack (const Bands& b, const Pair& y, int i) noexcept
    {
        b.curve[i] = bell.process (shelf.process (y)) * Pair (inverseDrive[i]);
    }

    /** The transient smoothing's gain for the driven sample d. */
    Pair transientGain (const Pair& d) noexcept
    {
        const auto& s = stage;
        const Pair level = xsimd::abs (d);
        const Pair pole = xsimd::select (envelope < level, Pair (s.followerAttack), Pair (s.followerRelease));
        envelope = flushed (level + (envelope - level) * pole);
        const Pair threshold (0.7 * s.clipLevel);
        const Pair target = xsimd::select (envelope > threshold, ((envelope - threshold) * Pair (0.3) + threshold) / envelope, Pair (1.0));
        transientGain1 = transientGain1 + (target - transientGain1) * Pair (s.transientSmoother);
        transientGain2 = transientGain2 + (transientGain1 - transientGain2) * Pair (s.transientSmoother);
        return transientGain2;
    }

    PreampStage::Channel& left() noexcept { return stage.channels[0]; }
    PreampStage::Channel& right() noexcept { return stage.channels[1]; }
};
} // namespace torvel::lanes
