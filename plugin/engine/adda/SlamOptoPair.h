#pragma once

#include "SlamChannel.h"
#include "simd/PairFilters.h"
#include "simd/PairMaths.h"

#include <cmath>

namespace torvel::lanes
{
/** What the opto half of the compressor is set to for a block. */
struct SlamOptoSettings
{
    int sideChain = 0; // 0 FLAT, 1 100 Hz, 2 200 Hz
    bool autoHf = false;
    bool link = true;
    double ratio = 2.0; // 0: AUTO HF
};

/** The opto (ELOP) half of the SLAM! compressor for both channels at once,
    the left in lane 0 and the right in lane 1: SlamChannel's detectPower(),
    the stereo link, elopTarget(), elopBallistics() and the gain it asks for,
    with Maths for exp. Nothing fed back reaches it. Loaded for one block;
    storeTo() hands the state back. */
template <typename Maths>
struct PairSlamOpto
{
    using Settings = SlamOptoSettings;

    const Settings settings;
    PairFirstOrder sideChain100, sideChain200, hfSplit;
    PairBiquad presence;
    Pair power, hfPower, hfRatio, fastReduction, slowMemory;

    PairSlamOpto (const SlamChannel& l, const SlamChannel& r, const Settings& s) noexcept
        : settings (s), sideChain100 (l.sideChain100, r.sideChain100), sideChain200 (l.sideChain200, r.sideChain200),
          hfSplit (l.hfSplit, r.hfSplit), presence (l.presence, r.presence), power (pairOf (l.power, r.power)),
          hfPower (pairOf (l.hfPower, r.hfPower)), hfRatio (pairOf (l.hfRatio, r.hfRatio)),
          fastReduction (pairOf (l.fastReduction, r.fastReduction)), slowMemory (pairOf (l.slowMemory, r.slowMemory))
    {
    }

    /** The controls' values at one sample. */
    struct Controls
    {
        double thresholdDb, thresholdPower, active, makeUp;
    };

    /** The most samples process() takes at once. */
    static constexpr int most = 64;

    /** One sample v of the saturated input: returns v with the opto's gain
        and the make-up gain applied (the FET stage's input), and gives the
        opto reduction in dB through reduction. */
    Pair process (const Pair& v, double thresholdDb, double thresholdPower, double active, double makeUp,
                  const SlamConstants& k, Pair& reduction) noexcept
    {
        Pair u = v;
        const Controls c { thresholdDb, thresholdPower, active, makeUp };
        process (&u, &c, 1, k, &reduction);
        return u;
    }

    /** process() over n <= most samples in place, each with its controls.
        In passes over them, as nothing fed back reaches the opto half: the
        detectors, the static curve's logarithms (library calls, which a
        loop of their own keeps from spilling the rest), then the curve,
        the ballistics and the gain. */
    void process (Pair* v, const Controls* c, int n, const SlamConstants& k, Pair* reduction) noexcept
    {
        Pair plus[most], logs[most], q[most];
        for (int i = 0; i < n; ++i)
        {
            detectPower (v[i], k);
            linkedLevels (plus[i], q[i]);
        }

        // Linked, both channels see one power: one logarithm.
        for (int i = 0; i < n; ++i)
        {
            logs[i] = Pair (0.0);
            if (xsimd::any (plus[i] > Pair (c[i].thresholdPower)))
            {
                const double left = std::log10 (leftOf (plus[i]));
                logs[i] = settings.link ? Pair (left) : pairOf (left, std::log10 (rightOf (plus[i])));
            }
        }

        for (int i = 0; i < n; ++i)
        {
            reduction[i] = ballistics (target (plus[i], logs[i], q[i], c[i].thresholdDb, c[i].thresholdPower), c[i].active, k);
            const PairMask reducing = reduction[i] > Pair (1.0e-9);
            Pair gain (1.0);
            if (xsimd::any (reducing))
                gain = xsimd::select (reducing, Maths::expOfNonPositive (-reduction[i] * Pair (0.11512925464970228)), gain);
            v[i] = v[i] * gain * Pair (c[i].makeUp);
        }
    }

    void storeTo (SlamChannel& l, SlamChannel& r) const noexcept
    {
        sideChain100.storeTo (l.sideChain100, r.sideChain100);
        sideChain200.storeTo (l.sideChain200, r.sideChain200);
        hfSplit.storeTo (l.hfSplit, r.hfSplit);
        presence.storeTo (l.presence, r.presence);
        split (power, l.power, r.power);
        split (hfPower, l.hfPower, r.hfPower);
        split (hfRatio, l.hfRatio, r.hfRatio);
        split (fastReduction, l.fastReduction, r.fastReduction);
        split (slowMemory, l.slowMemory, r.slowMemory);
    }

private:
    /** SlamChannel::detectPower() lane by lane. */
    void detectPower (const Pair& v, const SlamConstants& k) noexcept
    {
        Pair h = v;
        if (settings.sideChain == 1)
            h = sideChain100.process (v) * Pair (SlamChannel::sideChainGain100);
        else if (settings.sideChain == 2)
            h = presence.process (sideChain200.process (v)) * Pair (SlamChannel::sideChainGain200);

        const Pair averaging (k.powerAveraging);
        power += (h * h - power) * averaging;
        if (settings.autoHf)
        {
            const Pair hf = hfSplit.process (h);
            hfPower += (hf * hf - hfPower) * averaging;
            const Pair share = xsimd::select (power > Pair (1.0e-12), stdMin (hfPower / power, Pair (1.0)), Pair (0.0));
            hfRatio += (share - hfRatio) * Pair (k.hfSmoothing);
        }
    }

    /** The powers and HF shares the static curve takes, linked where the
        channels are: plus is the power plus 1e-20. */
    void linkedLevels (Pair& plus, Pair& q) const noexcept
    {
        double powerLeft = leftOf (power), powerRight = rightOf (power);
        double qLeft = leftOf (hfRatio), qRight = rightOf (hfRatio);
        if (settings.link)
        {
            // The HF share (only AUTO HF takes it) is weighted by each side's
            // own power, before both powers become their mean.
            const double mean = (powerLeft + powerRight) * 0.5;
            const double share = settings.autoHf && mean > 1.0e-20 ? (qLeft * powerLeft + qRight * powerRight) / (powerLeft + powerRight) : 0.0;
            powerLeft = powerRight = mean;
            qLeft = qRight = share;
        }
        plus = pairOf (powerLeft, powerRight) + Pair (1.0e-20);
        q = pairOf (qLeft, qRight);
    }

    /** SlamChannel::elopTarget() lane by lane from plus and its log10 (the
        library's in every lane, with any Maths, as is the soft limit's
        exponential, so that the reduction is the scalar one to the bit). */
    Pair target (const Pair& plus, const Pair& logs, const Pair& q, double thresholdDb, double thresholdPower) const noexcept
    {
        const PairMask over = plus > Pair (thresholdPower);
        if (! xsimd::any (over))
            return Pair (0.0);

        const Pair r = settings.ratio > 0.0 ? Pair (settings.ratio)
                                            : pairOf (SlamChannel::autoHfRatio (leftOf (q)), SlamChannel::autoHfRatio (rightOf (q)));
        const Pair dB = Pair (10.0) * logs + Pair (3.0103) - Pair (thresholdDb); // a sine's peak
        const Pair slope = Pair (1.0) - Pair (1.0) / r;
        const Pair knee = slope * (dB + Pair (4.0)) * (dB + Pair (4.0)) / Pair (16.0);
        Pair g = xsimd::select (dB <= Pair (-4.0), Pair (0.0), xsimd::select (dB < Pair (4.0), knee, slope * dB));
        const PairMask limiting = g > Pair (16.0);
        if (xsimd::any (limiting))
        {
            const Pair e = -(g - Pair (16.0)) / Pair (6.0);
            g = xsimd::select (limiting, Pair (22.0) - Pair (6.0) * pairOf (std::exp (leftOf (e)), std::exp (rightOf (e))), g);
        }
        return xsimd::select (over, g, Pair (0.0));
    }

    /** SlamChannel::elopBallistics() lane by lane. */
    Pair ballistics (const Pair& g, double active, const SlamConstants& k) noexcept
    {
        const PairMask attacking = g > fastReduction;
        Pair rate (k.elopRelease);
        if (xsimd::any (attacking))
        {
            const PairMask steep = g < Pair (1.0);
            Pair speed (0.408248290463863); // sqrt (1/6)
            if (! xsimd::all (steep))
                speed = xsimd::select (steep, speed, xsimd::sqrt (stdMin (g, Pair (24.0)) / Pair (6.0)));
            rate = xsimd::select (attacking, stdMin (Pair (k.elopAttack) * speed, Pair (1.0)), rate);
        }
        fastReduction += (g - fastReduction) * rate;

        slowMemory += (fastReduction - slowMemory) * xsimd::select (fastReduction > slowMemory, Pair (k.memoryRise), Pair (k.memoryDecay));
        const Pair memory = Pair (0.55) * slowMemory;
        const Pair distance = xsimd::abs (fastReduction - memory);
        const Pair width = Pair (0.1) * (fastReduction + memory);
        const PairMask bending = width > distance;
        Pair soft (0.0);
        if (xsimd::any (bending))
            soft = xsimd::select (bending, (width - distance) * (width - distance) / (Pair (4.0) * width), soft);
        return (stdMax (fastReduction, memory) + soft) * Pair (active);
    }
};
} // namespace torvel::lanes
