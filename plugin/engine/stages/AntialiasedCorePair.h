#pragma once

#include "AntialiasedCore.h"
#include "CompensationFilterPair.h"
#include "simd/PairFilters.h"

#include <algorithm>

namespace torvel::lanes
{
/** Two AntialiasedCores (the two channels of one stage) in the lanes of a
    Pair: AntialiasedCore::process() lane by lane, its Antialiaser included.
    The curve's value at the midpoint is computed only when a lane needs it. */
struct PairAntialiasedCore
{
    bool oversampled;
    PairHalfSampleAllpass allpass;
    PairCompensation inputCompensation, outputCompensation;
    Pair x1, F1;

    PairAntialiasedCore (const AntialiasedCore& l, const AntialiasedCore& r) noexcept
        : oversampled (l.oversampled), allpass (l.allpass, r.allpass),
          inputCompensation (l.inputCompensation, r.inputCompensation),
          outputCompensation (l.outputCompensation, r.outputCompensation),
          x1 (pairOf (l.antialiaser.x1, r.antialiaser.x1)), F1 (pairOf (l.antialiaser.F1, r.antialiaser.F1))
    {
    }

    template <typename Curve>
    Pair process (const Pair& v, const Curve& curve) noexcept
    {
        return back (antialias (front (v), curve));
    }

    /** The filters before the curve: process() is back (antialias (front (v))),
        and a block kernel may run the three over a stretch of samples each, so
        that the curves of neighbouring samples overlap in the processor. */
    Pair front (const Pair& v) noexcept
    {
        return oversampled ? inputCompensation.process (allpass.process (v)) : v;
    }

    Pair back (const Pair& y) noexcept { return oversampled ? outputCompensation.process (y) : y; }

    template <typename Curve>
    Pair antialias (const Pair& v, const Curve& curve) noexcept
    {
        const Pair F = curve.antiderivative (v);
        const Pair dv = v - x1;
        const PairMask apart = xsimd::abs (dv) > Pair (1.0e-5);
        Pair y = (F - F1) / dv;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, curve.value (Pair (0.5) * (v + x1)));
        x1 = flushed (v);
        F1 = flushed (F);
        return y;
    }

    /** antialias() over n pairs in place, the curve's antiderivatives first
        for all of them (at once where the curve can). */
    template <typename Curve>
    void antialias (Pair* v, int n, const Curve& curve) noexcept
    {
        constexpr int most = 64;
        Pair F[most];
        for (int start = 0; start < n; start += most)
        {
            const int count = std::min (most, n - start);
            Pair* x = v + start;
            if constexpr (requires { curve.antiderivatives (x, F, count); })
                curve.antiderivatives (x, F, count);
            else
                for (int i = 0; i < count; ++i)
                    F[i] = curve.antiderivative (x[i]);

            for (int i = 0; i < count; ++i)
            {
                const Pair dv = x[i] - x1;
                const PairMask apart = xsimd::abs (dv) > Pair (1.0e-5);
                Pair y = (F[i] - F1) / dv;
                if (! xsimd::all (apart))
                    y = xsimd::select (apart, y, curve.value (Pair (0.5) * (x[i] + x1)));
                x1 = flushed (x[i]);
                F1 = flushed (F[i]);
                x[i] = y;
            }
        }
    }

    void storeTo (AntialiasedCore& l, AntialiasedCore& r) const noexcept
    {
        allpass.storeTo (l.allpass, r.allpass);
        inputCompensation.storeTo (l.inputCompensation, r.inputCompensation);
        outputCompensation.storeTo (l.outputCompensation, r.outputCompensation);
        split (x1, l.antialiaser.x1, r.antialiaser.x1);
        split (F1, l.antialiaser.F1, r.antialiaser.F1);
    }
};
} // namespace torvel::lanes
