#pragma once

#include "KneeClip.h"
#include "simd/Pair.h"

namespace torvel::lanes
{
/** KneeClip's curve and its antiderivatives lane by lane. Each zone's formula
    is the scalar one, operation for operation; the zone in force is selected
    per lane, and a zone no lane is in is not computed. Most samples lie on
    the straight part, where every value is 0. */
struct PairKneeClip
{
    static constexpr double closeArguments = 1.0e-5;

    double k; // the knee's half width

    explicit PairKneeClip (double knee) noexcept : k (knee) {}

    Pair residual (const Pair& z) const noexcept
    {
        const Pair m = xsimd::abs (z);
        const PairMask straight = m <= Pair (1.0 - k);
        if (xsimd::all (straight))
            return Pair (0.0);
        const Pair p = (m - Pair (1.0 - k)) / Pair (2.0 * k);
        const Pair p4 = p * p * p * p;
        const Pair knee = signOf (z) * (Pair (1.0 - k) + Pair (2.0 * k) * (p - p4 * (Pair (2.5) - Pair (3.0) * p + p * p))) - z;
        const Pair flat = signOf (z) - z;
        return xsimd::select (straight, Pair (0.0), xsimd::select (m >= Pair (1.0 + k), flat, knee));
    }

    Pair residualIntegral (const Pair& z) const noexcept
    {
        const Pair m = xsimd::abs (z);
        const PairMask straight = m <= Pair (1.0 - k);
        if (xsimd::all (straight))
            return Pair (0.0);
        const Pair p = (m - Pair (1.0 - k)) / Pair (2.0 * k);
        const Pair p5 = p * p * p * p * p;
        const Pair knee = Pair (4.0 * k * k) * p5 * (Pair (-0.5) + p / Pair (2.0) - p * p / Pair (7.0));
        const Pair t = m - Pair (1.0 + k);
        const Pair flat = Pair (-4.0 * k * k / 7.0) - Pair (k) * t - t * t / Pair (2.0);
        return xsimd::select (straight, Pair (0.0), xsimd::select (m < Pair (1.0 + k), knee, flat));
    }

    Pair residualSecondIntegral (const Pair& z) const noexcept
    {
        const Pair m = xsimd::abs (z);
        const PairMask straight = m <= Pair (1.0 - k);
        if (xsimd::all (straight))
            return Pair (0.0);
        const Pair p = (m - Pair (1.0 - k)) / Pair (2.0 * k);
        const Pair p6 = p * p * p * p * p * p;
        const Pair knee = Pair (8.0 * k * k * k) * p6 * (Pair (-1.0 / 12.0) + p / Pair (14.0) - p * p / Pair (56.0));
        const Pair t = m - Pair (1.0 + k);
        const Pair flat = Pair (-5.0 * k * k * k / 21.0) - Pair (4.0 * k * k / 7.0) * t - Pair (k) * t * t / Pair (2.0)
                          - t * t * t / Pair (6.0);
        return xsimd::select (straight, Pair (0.0), signOf (z) * xsimd::select (m < Pair (1.0 + k), knee, flat));
    }

    /** KneeClip::secondIntegralSlope() lane by lane. */
    Pair secondIntegralSlope (const Pair& a, const Pair& b) const noexcept
    {
        const Pair ma = xsimd::abs (a), mb = xsimd::abs (b);
        const PairMask bothStraight = (ma <= Pair (1.0 - k)) && (mb <= Pair (1.0 - k));
        if (xsimd::all (bothStraight))
            return Pair (0.0); // the midpoint is on the straight part too

        const PairMask close = xsimd::abs (a - b) <= Pair (closeArguments);
        const PairMask aKnee = (ma > Pair (1.0 - k)) && (ma < Pair (1.0 + k));
        const PairMask bKnee = (mb > Pair (1.0 - k)) && (mb < Pair (1.0 + k));
        const PairMask aFlat = ma >= Pair (1.0 + k), bFlat = mb >= Pair (1.0 + k);
        const PairMask sameSide = (a < Pair (0.0)) == (b < Pair (0.0));
        const PairMask kneeSlope = ! close && aKnee && bKnee && sameSide;
        const PairMask flatSlope = ! close && aFlat && bFlat && sameSide;
        const PairMask straightSlope = ! close && bothStraight;
        const PairMask divided = ! (close || kneeSlope || flatSlope || straightSlope);

        Pair slope (0.0);
        if (xsimd::any (close))
            slope = xsimd::select (close, residualIntegral ((a + b) * Pair (0.5)), slope);
        if (xsimd::any (kneeSlope))
            slope = xsimd::select (kneeSlope, sameKneeSlope (ma, mb), slope);
        if (xsimd::any (flatSlope))
            slope = xsimd::select (flatSlope, sameFlatSlope (ma, mb), slope);
        if (xsimd::any (divided))
            slope = xsimd::select (divided, (residualSecondIntegral (a) - residualSecondIntegral (b)) / (a - b), slope);
        return slope;
    }

private:
    static Pair signOf (const Pair& z) noexcept { return xsimd::select (z < Pair (0.0), Pair (-1.0), Pair (1.0)); }

    /** The slope of R2 between two magnitudes in the knee, from the
        differences of powers h(n) = (p^n - q^n) / (p - q). */
    Pair sameKneeSlope (const Pair& a, const Pair& b) const noexcept
    {
        const Pair p = (a - Pair (1.0 - k)) / Pair (2.0 * k), q = (b - Pair (1.0 - k)) / Pair (2.0 * k);
        Pair h (1.0), qPower (1.0);
        for (int n = 2; n <= 6; ++n)
        {
            qPower *= q;
            h = p * h + qPower;
        }
        const Pair h6 = h;
        const Pair h7 = p * h6 + qPower * q;
        const Pair h8 = p * h7 + qPower * q * q;
        return Pair (4.0 * k * k) * (-h6 / Pair (12.0) + h7 / Pair (14.0) - h8 / Pair (56.0));
    }

    Pair sameFlatSlope (const Pair& a, const Pair& b) const noexcept
    {
        const Pair ta = a - Pair (1.0 + k), tb = b - Pair (1.0 + k);
        return Pair (-4.0 * k * k / 7.0) - Pair (k) * (ta + tb) / Pair (2.0) - (ta * ta + ta * tb + tb * tb) / Pair (6.0);
    }
};

/** Two KneeClip::FirstOrder in the lanes of a Pair. Where the residual is not
    wanted, skip() moves the input on alone: the stored integral is a function
    of the last input, so it is taken again when next needed. */
struct PairKneeClipFirstOrder
{
    Pair x1, f1;
    bool stale = false; // f1 not yet taken for x1

    PairKneeClipFirstOrder (const KneeClip::FirstOrder& l, const KneeClip::FirstOrder& r) noexcept
        : x1 (pairOf (l.x1, r.x1)), f1 (pairOf (l.f1, r.f1))
    {
    }

    void skip (const Pair& z) noexcept
    {
        x1 = z;
        stale = true;
    }

    Pair process (const Pair& z, const PairKneeClip& curve) noexcept
    {
        if (stale)
            f1 = lastIntegral (curve);
        stale = false;
        const Pair f = curve.residualIntegral (z);
        const Pair step = z - x1;
        const PairMask apart = xsimd::abs (step) > Pair (PairKneeClip::closeArguments);
        Pair y = (f - f1) / step;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, curve.residual ((z + x1) * Pair (0.5)));
        x1 = z;
        f1 = flushed (f);
        return y;
    }

    void storeTo (KneeClip::FirstOrder& l, KneeClip::FirstOrder& r, const PairKneeClip& curve) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (stale ? lastIntegral (curve) : f1, l.f1, r.f1);
    }

private:
    Pair lastIntegral (const PairKneeClip& curve) const noexcept { return flushed (curve.residualIntegral (x1)); }
};

/** Two KneeClip::SecondOrder in the lanes of a Pair, with skip() as in
    PairKneeClipFirstOrder: the stored slope is a function of the last two
    inputs. */
struct PairKneeClipSecondOrder
{
    Pair x1, x2, slope1;
    bool stale = false; // slope1 not yet taken for x1 and x2

    PairKneeClipSecondOrder (const KneeClip::SecondOrder& l, const KneeClip::SecondOrder& r) noexcept
        : x1 (pairOf (l.x1, r.x1)), x2 (pairOf (l.x2, r.x2)), slope1 (pairOf (l.slope1, r.slope1))
    {
    }

    void skip (const Pair& z) noexcept
    {
        x2 = x1;
        x1 = z;
        stale = true;
    }

    Pair process (const Pair& z, const PairKneeClip& curve) noexcept
    {
        if (stale)
            slope1 = lastSlope (curve);
        stale = false;
        const Pair slope0 = curve.secondIntegralSlope (z, x1);
        const Pair step = z - x2;
        const PairMask apart = xsimd::abs (step) > Pair (PairKneeClip::closeArguments);
        Pair y = Pair (2.0) * (slope0 - slope1) / step;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, curve.residual ((z + Pair (2.0) * x1 + x2) * Pair (0.25)));
        x2 = x1;
        x1 = z;
        slope1 = flushed (slope0);
        return y;
    }

    void storeTo (KneeClip::SecondOrder& l, KneeClip::SecondOrder& r, const PairKneeClip& curve) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (x2, l.x2, r.x2);
        split (stale ? lastSlope (curve) : slope1, l.slope1, r.slope1);
    }

private:
    Pair lastSlope (const PairKneeClip& curve) const noexcept { return flushed (curve.secondIntegralSlope (x1, x2)); }
};
} // namespace torvel::lanes
