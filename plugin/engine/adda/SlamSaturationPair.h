#pragma once

#include "SlamSaturation.h"
#include "simd/PairMaths.h"

#include <algorithm>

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
        return ((Maths::tanh (u + bias) - tanhBias) * slopeScale - u) * Pair (SlamSaturation::inverseDrive);
    }

    Pair residualIntegral (const Pair& x) const noexcept
    {
        const Pair u = Pair (drive) * x;
        return integralFrom (lnCoshNearZeroFirst (u + bias), u);
    }

    Pair process (const Pair& d) noexcept { return antialias (d, residualIntegral (d)); }

    /** process() over n pairs in place: the saturation on the compressor's
        input, which nothing fed back reaches, with lnCoshOfStretch() where
        Maths has a block form of ln cosh. */
    void process (Pair* d, int n) noexcept
    {
        constexpr int most = 64;
        Pair f[most];
        for (int start = 0; start < n; start += most)
        {
            const int count = std::min (most, n - start);
            Pair* x = d + start;
            if constexpr (hasLnCoshBlock<Maths>)
            {
                for (int i = 0; i < count; ++i)
                    f[i] = Pair (drive) * x[i] + bias;
                lnCoshOfStretch<Maths> (f, count);
                for (int i = 0; i < count; ++i)
                    f[i] = integralFrom (f[i], Pair (drive) * x[i]);
            }
            else
            {
                for (int i = 0; i < count; ++i)
                    f[i] = residualIntegral (x[i]);
            }
            for (int i = 0; i < count; ++i)
                x[i] = antialias (x[i], f[i]);
        }
    }

    void storeTo (SlamSaturation& l, SlamSaturation& r) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (f1, l.f1, r.f1);
    }

private:
    /** ln cosh by the series where Maths has it and both lanes are within its
        reach (nearly every sample of the compressor's output, which runs
        one sample at a time), else by Maths' exp and log1p. */
    static Pair lnCoshNearZeroFirst (const Pair& x) noexcept
    {
        return withinLnCoshSeries<Maths> (xsimd::abs (x)) ? lnCoshBySeries<Maths> (x) : lnCosh<Maths> (x);
    }

    /** The residual's integral at u = drive x, from ln cosh (u + b). */
    Pair integralFrom (const Pair& lnCoshShifted, const Pair& u) const noexcept
    {
        return ((lnCoshShifted - logCoshBias - u * tanhBias) * slopeScale - u * u * Pair (0.5)) * Pair (SlamSaturation::inverseDriveSquared);
    }

    /** The divided difference of the integral f at d, or the residual at the
        midpoint where the step is too small to divide by. */
    Pair antialias (const Pair& d, const Pair& f) noexcept
    {
        const Pair dv = d - x1;
        const PairMask apart = xsimd::abs (dv) > Pair (1.0e-5);
        Pair y = (f - f1) * (Pair (1.0) / dv);
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, residual ((d + x1) * Pair (0.5)));
        x1 = d;
        f1 = flushed (f);
        return y;
    }
};
} // namespace torvel::lanes
