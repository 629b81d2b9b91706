#pragma once

#include "KneeClipPair.h"
#include "SlamAlignmentPair.h"
#include "SlamChannel.h"
#include "SlamSaturationPair.h"
#include "simd/PairFilters.h"

namespace torvel::lanes
{
/** The FET loop of the SLAM! compressor for both channels at once, the left
    in lane 0 and the right in lane 1: SlamChannel's detectFet(), fetExcess(),
    finish() and output(), the output saturation and the dry mix, with Maths
    for exp, log10 and ln cosh. This is the part that must run sample by
    sample, since each output feeds the next sample's detector. Loaded for one
    block; storeTo() hands the state back. */
template <typename Maths>
struct PairSlamChannel
{
    /** The four quadrature pairs' outputs of one sample, {real, quadrature}
        each: the left channel's low and high band, then the right's. */
    struct Quadrature
    {
        Pair leftLow, leftHigh, rightLow, rightHigh;
    };

    const bool link;
    PairFirstOrder feedbackLowPass, splitLowPass, dcBlocker;
    PairSlamAlignment clip1Align, fetInputAlign, clip2Align, outputAlign;
    const PairKneeClip clipCurve { SlamChannel::clipKnee };
    PairKneeClipFirstOrder clip1, clip2;
    PairKneeClipSecondOrder clip1Second, clip2Second;
    PairSlamSaturation<Maths> outputSaturation;
    PairDelay<8> dry;
    Pair attackReduction, overCatchReduction, smoothed1, smoothed2, lowGain, highGain, previousOutput;

    /** linked: both channels take the larger detector levels. */
    PairSlamChannel (const SlamChannel& l, const SlamChannel& r, bool linked) noexcept
        : link (linked), feedbackLowPass (l.feedbackLowPass, r.feedbackLowPass), splitLowPass (l.splitLowPass, r.splitLowPass),
          dcBlocker (l.dcBlocker, r.dcBlocker), clip1Align (l.clip1Align, r.clip1Align),
          fetInputAlign (l.fetInputAlign, r.fetInputAlign), clip2Align (l.clip2Align, r.clip2Align),
          outputAlign (l.outputAlign, r.outputAlign), clip1 (l.clip1, r.clip1), clip2 (l.clip2, r.clip2),
          clip1Second (l.clip1Second, r.clip1Second), clip2Second (l.clip2Second, r.clip2Second),
          outputSaturation (l.outputSaturation, r.outputSaturation), dry (l.dry, r.dry),
          attackReduction (pairOf (l.attackReduction, r.attackReduction)),
          overCatchReduction (pairOf (l.overCatchReduction, r.overCatchReduction)),
          smoothed1 (pairOf (l.smoothed1, r.smoothed1)), smoothed2 (pairOf (l.smoothed2, r.smoothed2)),
          lowGain (pairOf (l.lowGain, r.lowGain)), highGain (pairOf (l.highGain, r.highGain)),
          previousOutput (pairOf (l.previousOutput, r.previousOutput))
    {
    }

    /** One sample: in is the compressor's input (for the dry path), u the
        FET stage's input, mix the compressor's on ramp. Returns the output
        and gives the FET reduction in dB through reduction. */
    Pair process (const Pair& in, const Pair& u, const Quadrature& q, const FetControls& c, const SlamConstants& k,
                  double mix, Pair& reduction) noexcept
    {
        Pair e, z;
        detect (q, c.lowBand, e, z);

        Pair overE (0.0), overZ (0.0);
        if (c.clipRelease)
        {
            // "CLIP" replaces the release: the detectors drive nothing.
        }
        else if (link)
        {
            // Both channels take the larger levels: {max e, max z} in one vector.
            const Pair leftLevels = _mm_unpacklo_pd (e, z), rightLevels = _mm_unpackhi_pd (e, z);
            const Pair over = excess (stdMax (leftLevels, rightLevels), c);
            overE = _mm_unpacklo_pd (over, over);
            overZ = _mm_unpackhi_pd (over, over);
        }
        else
        {
            overE = excess (e, c);
            overZ = excess (z, c);
        }

        Pair d;
        const Pair aligned = finish (u, overE, overZ, c, k, reduction, d);
        previousOutput = aligned + outputSaturation.process (d);
        const Pair delayed = dry.process (in);
        return delayed + Pair (mix) * (previousOutput - delayed);
    }

    void storeTo (SlamChannel& l, SlamChannel& r) const noexcept
    {
        feedbackLowPass.storeTo (l.feedbackLowPass, r.feedbackLowPass);
        splitLowPass.storeTo (l.splitLowPass, r.splitLowPass);
        dcBlocker.storeTo (l.dcBlocker, r.dcBlocker);
        clip1Align.storeTo (l.clip1Align, r.clip1Align);
        fetInputAlign.storeTo (l.fetInputAlign, r.fetInputAlign);
        clip2Align.storeTo (l.clip2Align, r.clip2Align);
        outputAlign.storeTo (l.outputAlign, r.outputAlign);
        clip1.storeTo (l.clip1, r.clip1, clipCurve);
        clip2.storeTo (l.clip2, r.clip2, clipCurve);
        clip1Second.storeTo (l.clip1Second, r.clip1Second, clipCurve);
        clip2Second.storeTo (l.clip2Second, r.clip2Second, clipCurve);
        outputSaturation.storeTo (l.outputSaturation, r.outputSaturation);
        dry.storeTo (l.dry, r.dry);
        split (attackReduction, l.attackReduction, r.attackReduction);
        split (overCatchReduction, l.overCatchReduction, r.overCatchReduction);
        split (smoothed1, l.smoothed1, r.smoothed1);
        split (smoothed2, l.smoothed2, r.smoothed2);
        split (lowGain, l.lowGain, r.lowGain);
        split (highGain, l.highGain, r.highGain);
        split (previousOutput, l.previousOutput, r.previousOutput);
    }

private:
    static constexpr double nepersPerDecibel = 0.11512925464970228; // ln 10 / 20

    /** SlamChannel::detectFet() lane by lane: the feedback level z and the
        quadrature level e. */
    void detect (const Quadrature& q, double lowBand, Pair& e, Pair& z) noexcept
    {
        const double highScale = 1.0 - 0.5 * lowBand;
        const Pair p = previousOutput;
        const Pair pLow = feedbackLowPass.process (p);
        z = xsimd::abs (pLow + (p - pLow) * Pair (highScale));

        const Pair high = highGain * Pair (highScale);
        const Pair x = Pair (_mm_unpacklo_pd (q.leftLow, q.rightLow)) * lowGain + Pair (_mm_unpacklo_pd (q.leftHigh, q.rightHigh)) * high;
        const Pair y = Pair (_mm_unpackhi_pd (q.leftLow, q.rightLow)) * lowGain + Pair (_mm_unpackhi_pd (q.leftHigh, q.rightHigh)) * high;
        e = xsimd::sqrt (x * x + y * y);
    }

    /** SlamChannel::fetExcess() lane by lane; no logarithm where no lane is over. */
    static Pair excess (const Pair& level, const FetControls& c) noexcept
    {
        const Pair plus = level + Pair (1.0e-20);
        const PairMask over = plus > Pair (c.threshold);
        if (! xsimd::any (over))
            return Pair (0.0);
        return xsimd::select (over, Pair (20.0) * Maths::log10OfNormal (plus) - Pair (c.thresholdDb), Pair (0.0));
    }

    /** SlamChannel::finish() lane by lane. */
    Pair finish (const Pair& u, const Pair& overE, const Pair& overZ, const FetControls& c, const SlamConstants& k,
                 Pair& reduction, Pair& d) noexcept
    {
        if (c.clipRelease)
        {
            attackReduction = overCatchReduction = Pair (0.0);
        }
        else
        {
            const Pair attacking = stdMin (attackReduction + overE * Pair (c.attack), Pair (24.0));
            const Pair releasing = stdMax (attackReduction - Pair (c.releaseRate), Pair (0.0));
            attackReduction = xsimd::select (overE > Pair (0.0), attacking, releasing);
            const PairMask catching = overZ > Pair (1.0);
            if (xsimd::any (catching))
                overCatchReduction = xsimd::select (catching,
                                                    stdMin (overCatchReduction + (overZ - Pair (1.0)) * Pair (k.overCatch), Pair (24.0)),
                                                    overCatchReduction);
            overCatchReduction *= Pair (k.overCatchDecay);
        }

        const Pair gainSmoothing (k.gainSmoothing);
        smoothed1 += (stdMax (attackReduction, overCatchReduction) * Pair (c.active) - smoothed1) * gainSmoothing;
        smoothed2 += (smoothed1 - smoothed2) * gainSmoothing;
        reduction = smoothed2;

        // Gains; the split low-pass always runs so its state is current when
        // the low band is faded in.
        const double highScale = 1.0 - 0.5 * c.lowBand;
        const Pair uLow = splitLowPass.process (u);
        const PairMask reducing = reduction > Pair (1.0e-9);
        const bool anyReducing = xsimd::any (reducing);
        const Pair one (1.0);
        const Pair gFull = anyReducing ? xsimd::select (reducing, Maths::expOfNonPositive (-reduction * Pair (nepersPerDecibel)), one) : one;
        Pair gHigh = gFull, w = gFull * u;
        if (c.lowBand > 0.0 && anyReducing)
        {
            gHigh = xsimd::select (reducing, Maths::expOfNonPositive (-reduction * Pair (highScale) * Pair (nepersPerDecibel)), gFull);
            w = xsimd::select (reducing, uLow * gFull + (u - uLow) * gHigh, w);
        }
        const Pair amount (c.amount), rest (1.0 - c.amount);
        lowGain = gFull * amount + rest;
        highGain = gHigh * amount + rest;

        // Harmonics, largest at two thirds of full gain and none at full gain,
        // where their curve is left out.
        Pair odd (0.0), even;
        if (anyReducing)
        {
            const Pair dn = w / xsimd::sqrt (Pair (0.25) * w * w + one);
            const Pair bump = Pair (6.75) * (one - gFull) * gFull * gFull;
            odd = bump * Pair (0.03) * dn * dn * dn;
            even = dcBlocker.process (bump * Pair (0.002) * dn * dn);
        }
        else
        {
            even = dcBlocker.process (Pair (0.0));
        }

        // A clipper whose residual is not added moves its input on alone.
        Pair residual1;
        const Pair aligned1 = clipStage (clip1Align, clip1, clip1Second, (w + odd + even) * Pair (c.inverseThreshold),
                                         c.clipRelease, residual1);
        const Pair out1 = (c.clipRelease ? aligned1 + Pair (c.active) * residual1 : aligned1) * Pair (c.threshold);
        Pair unused;
        const Pair uAligned = fetInputAlign.process (u, unused);

        const Pair x2 = ((out1 - uAligned) * amount + uAligned) * Pair (1.0 / SlamChannel::clipScale);
        Pair residual2;
        const Pair aligned2 = clipStage (clip2Align, clip2, clip2Second, x2, c.clipFlag != 0.0, residual2);
        const Pair y2 = (c.clipFlag != 0.0 ? aligned2 + residual2 * Pair (c.clipFlag) : aligned2) * Pair (SlamChannel::clipScale);

        return outputAlign.process (y2, d);
    }

    Pair clipStage (PairSlamAlignment& align, PairKneeClipFirstOrder& first, PairKneeClipSecondOrder& second, const Pair& x,
                    bool wanted, Pair& residual) noexcept
    {
        Pair d;
        const Pair aligned = align.process (x, d);
        residual = Pair (0.0);
        if (! wanted)
            align.mode == 2 ? second.skip (d) : first.skip (d);
        else
            residual = align.mode == 2 ? second.process (d, clipCurve) : first.process (d, clipCurve);
        return aligned;
    }
};
} // namespace torvel::lanes
