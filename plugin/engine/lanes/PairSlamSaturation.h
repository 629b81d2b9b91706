#pragma once

#include "PairCurves.h"
#include "adda/SlamSaturation.h"

namespace torvel::lanes
{
/** Two SlamSaturations (the two channels of the compressor) in the lanes of a
    Pair: SlamSaturation::process() lane by lane, with Maths for tanh and
    ln cosh. Loaded for one block; storeTo() hands the state back. */
template <typename Maths>
struct PairSlamSaturation
{
    static constexpr double drive = SlamSaturation::drive;

    Pair bias, tanhBias, slopeScale, logCoshBias, x1, f1;

    /** tanh b is taken with the kernel's own maths, so that the residual is
        exactly 0 at 0 and exact silence stays silent. */
    PairSlamSaturation (const SlamSaturation& l, const SlamSaturation& r) noexcept
        : bias (pairOf (l.bias, r.bias)), tanhBias (Maths::tanh (bias)),
          slopeScale (pairOf (l.slopeScale, r.slopeScale)), logCoshBias (pairOf (l.logCoshBias, r.logCoshBias)),
          x1 (pairOf (l.x1, r.x1)), f1 (pairOf (l.f1, r.f1))
    {
    }

    Pair residual (const Pair& x) const noexcept
    {
        const Pair u = Pair (drive) * x;
        return ((Maths::tanh (u + bias) - tanhBias) * slopeScale - u) / Pair (drive);
    }

    Pair residualIntegral (const Pair& x) const noexcept
    {
        const Pair u = Pair (drive) * x;
        return ((lnCosh<Maths> (u + bias) - logCoshBias - u * tanhBias) * slopeScale - u * u * Pair (0.5))
               / Pair (drive * drive);
    }

    Pair process (const Pair& d) noexcept
    {
        const Pair f = residualIntegral (d);
        const Pair dv = d - x1;
        const PairMask apart = xsimd::abs (dv) > Pair (1.0e-5);
        Pair y = (f - f1) / dv;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, residual ((d + x1) * Pair (0.5)));
        x1 = d;
        f1 = flushed (f);
        return y;
    }

    void storeTo (SlamSaturation& l, SlamSaturation& r) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (f1, l.f1, r.f1);
    }
};
} // namespace torvel::lanes
