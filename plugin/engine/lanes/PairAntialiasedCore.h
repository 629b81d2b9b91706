/*
 * Runs a curve over a stereo pair, replacing the curve's direct value by the slope of its
 * antiderivative between consecutive inputs, which softens aliasing. The constructor copies the
 * filter states and the last input and antiderivative out of both channels' cores, process()
 * advances only that copy, and storeTo() must write it back or the block's progress is lost.
 */
#pragma once

#include "PairFilters.h"
#include "stages/AntialiasedCore.h"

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
        // The filters are skipped here, so their states go back through storeTo() exactly as
        // loaded.
        if (! oversampled)
            return antialias (v, curve);
        return outputCompensation.process (antialias (inputCompensation.process (allpass.process (v)), curve));
    }

    template <typename Curve>
    Pair antialias (const Pair& v, const Curve& curve) noexcept
    {
        const Pair F = curve.antiderivative (v);
        const Pair dv = v - x1;
        const PairMask apart = xsimd::abs (dv) > Pair (1.0e-5);
        // A lane with v equal to x1 computes 0 / 0 here; the select below discards that NaN and
        // takes the curve at the midpoint.
        Pair y = (F - F1) / dv;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, curve.value (Pair (0.5) * (v + x1)));
        // Updated last, because the step and the midpoint above both need the previous input.
        x1 = flushed (v);
        F1 = flushed (F);
        return y;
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
