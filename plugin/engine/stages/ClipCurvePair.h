#pragma once

#include "ClipCurve.h"
#include "simd/Pair.h"

namespace torvel::lanes
{
/** ClipCurve lane by lane: every piece computed, the one in force selected,
    unless both lanes are on the straight part, where the residual and its
    antiderivative are 0 (most samples of most material). */
struct PairClipCurve
{
    double knee, g0, g1, w;
    Pair kneeEnd; // the knee's integral at its far end

    explicit PairClipCurve (const ClipCurve& curve) noexcept
        : knee (curve.knee), g0 (1.0 - curve.knee), g1 (1.0 + curve.knee), w (2.0 * curve.knee),
          kneeEnd (kneeIntegral (Pair (1.0)))
    {
    }

    Pair clip (const Pair& z) const noexcept
    {
        const Pair a = xsimd::abs (z);
        const Pair p = (a - Pair (g0)) / Pair (w);
        const Pair p4 = p * p * p * p;
        const Pair bent = Pair (g0) + Pair (w) * (p - p4 * (Pair (2.5) - Pair (3.0) * p + p * p));
        const Pair magnitude = xsimd::select (a >= Pair (g1), Pair (1.0), bent);
        return xsimd::select (a <= Pair (g0), z, xsimd::copysign (magnitude, z));
    }

    Pair value (const Pair& z) const noexcept
    {
        if (xsimd::all (xsimd::abs (z) <= Pair (g0)))
            return z - z;
        return clip (z) - z;
    }

    Pair antiderivative (const Pair& z) const noexcept
    {
        const Pair a = xsimd::abs (z);
        if (xsimd::all (a <= Pair (g0)))
            return Pair (0.0);
        const Pair integral = xsimd::select (a < Pair (g1), kneeIntegral ((a - Pair (g0)) / Pair (w)), kneeEnd + (a - Pair (g1)));
        return xsimd::select (a <= Pair (g0), Pair (0.0), integral - Pair (0.5) * z * z);
    }

    Pair kneeIntegral (const Pair& j) const noexcept
    {
        const Pair j2 = j * j, j5 = j2 * j2 * j;
        const Pair half (0.5), width (w), start (g0);
        return half * start * start
               + width * (start * j + width * (half * j2 - half * j5 + half * j5 * j - j5 * j2 / Pair (7.0)));
    }
};
} // namespace torvel::lanes
