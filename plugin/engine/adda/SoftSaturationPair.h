#pragma once

#include "SoftSaturation.h"
#include "dsp/Ramps.h"
#include "simd/PairFilters.h"

namespace torvel::lanes
{
/** SoftSaturation::processChannelByChannel() for both channels at once, the
    left in lane 0 and the right in lane 1: each curve formula the scalar one,
    operation for operation, its exponential from Maths and only computed
    where a lane is past the threshold (most samples of most material are
    not). Loaded for one block; storeTo() hands the state back. */
template <typename Maths>
struct PairSoftSaturation
{
    const SoftSaturation::Curve curve;
    Pair x1, f1;
    PairHalfSampleAllpass allpass;
    double crossfade, target, step;

    explicit PairSoftSaturation (const SoftSaturation& s) noexcept
        : curve (s.curve), x1 (pairOf (s.antialiasLeft.x1, s.antialiasRight.x1)),
          f1 (pairOf (s.antialiasLeft.f1, s.antialiasRight.f1)), allpass (s.allpassLeft, s.allpassRight),
          crossfade (s.crossfade), target (s.target), step (s.step)
    {
    }

    void process (double* left, double* right, int count) noexcept
    {
        const Pair g (curve.gain);
        for (int i = 0; i < count; ++i)
        {
            crossfade = rampToward (crossfade, target, step);
            const Pair x = pairOf (left[i], right[i]);
            const Pair dry = allpass.process (x);
            const Pair y = dry + Pair (crossfade) * (g * dry + saturate (x) - dry);
            split (y, left[i], right[i]);
        }
    }

    void storeTo (SoftSaturation& s) const noexcept
    {
        split (x1, s.antialiasLeft.x1, s.antialiasRight.x1);
        split (f1, s.antialiasLeft.f1, s.antialiasRight.f1);
        allpass.storeTo (s.allpassLeft, s.allpassRight);
        s.crossfade = crossfade;
    }

    /** SoftSaturation::residual() lane by lane. */
    Pair residual (const Pair& x) const noexcept
    {
        const Pair m = xsimd::abs (x);
        const PairMask within = m <= Pair (curve.threshold);
        if (xsimd::all (within))
            return Pair (0.0);
        const Pair curveValue = Pair (1.0) - Pair (1.0 - curve.levelAtThreshold) * Maths::exp (Pair (-curve.decay) * (m - Pair (curve.threshold)));
        const Pair value = xsimd::select (x < Pair (0.0), -curveValue, curveValue) - Pair (curve.gain) * x;
        return xsimd::select (within, Pair (0.0), value);
    }

    /** SoftSaturation::residualIntegral() lane by lane. */
    Pair residualIntegral (const Pair& x) const noexcept
    {
        const Pair m = xsimd::abs (x);
        const PairMask within = m <= Pair (curve.threshold);
        if (xsimd::all (within))
            return Pair (0.0);
        const Pair over = m - Pair (curve.threshold);
        const Pair integral = Pair (curve.gain * curve.threshold * curve.threshold / 2.0) + over
                              - (Pair (1.0) - Maths::exp (Pair (-curve.decay) * over)) * Pair (curve.offset);
        return xsimd::select (within, Pair (0.0), integral - Pair (curve.gain) * x * x / Pair (2.0));
    }

private:
    Pair saturate (const Pair& x) noexcept
    {
        const Pair f = residualIntegral (x);
        const Pair dx = x - x1;
        const PairMask apart = xsimd::abs (dx) > Pair (1.0e-5);
        Pair y = (f - f1) / dx;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, residual ((x + x1) * Pair (0.5)));
        x1 = x;
        f1 = flushed (f);
        return y;
    }
};
} // namespace torvel::lanes
