#pragma once

#include "PairCore.h"
#include "PairCurves.h"
#include "PairFilters.h"
#include "adda/ConverterDrive.h"

#include <algorithm>

namespace torvel::lanes
{
/** ConverterDrive::processSample() for both channels at once, the left in
    lane 0 and the right in lane 1, over stretches of samples: the core and
    filters sample by sample, then the antialiased tanh and high-frequency
    residuals, whose ln cosh runs over the whole stretch where Maths has a
    block form of it (by its series for the pairs near zero). Loaded for one
    block; storeTo() hands the state back. */
template <typename Maths>
struct PairConverterDrive
{
    static constexpr int chunkSize = 64;
    static constexpr double closeArguments = 1.0e-5;

    const ConverterDrive::ModeConstants constants;
    const Pair tanhBias, slopeScale;
    PairCore core;
    PairBiquad lowPassA, lowPassB;
    PairFirstOrder highPass200, outputHighPass;
    Pair tanhX1, tanhF1, hfX1, hfF1;

    /** tanh b is taken with the kernel's own maths, so that the tanh residual
        is exactly 0 at 0 and exact silence stays silent. */
    explicit PairConverterDrive (const ConverterDrive& d) noexcept
        : constants (d.constants), tanhBias (Maths::tanh (Pair (d.constants.bias))), slopeScale (d.slopeScale),
          core (left (d).core, right (d).core), lowPassA (left (d).lowPassA, right (d).lowPassA),
          lowPassB (left (d).lowPassB, right (d).lowPassB), highPass200 (left (d).highPass200, right (d).highPass200),
          outputHighPass (left (d).outputHighPass, right (d).outputHighPass),
          tanhX1 (pairOf (left (d).tanhX1, right (d).tanhX1)), tanhF1 (pairOf (left (d).tanhF1, right (d).tanhF1)),
          hfX1 (pairOf (left (d).hfX1, right (d).hfX1)), hfF1 (pairOf (left (d).hfF1, right (d).hfF1))
    {
    }

    /** Replaces each of the n <= chunkSize pairs in x by the drive's wet sample. */
    void process (Pair* x, int n) noexcept
    {
        const Pair driveGain (constants.driveGain), bias (constants.bias), half (0.5);
        Pair v[chunkSize], p[chunkSize], h[chunkSize], lnCoshes[chunkSize];
        for (int i = 0; i < n; ++i)
        {
            h[i] = core.process (x[i]);
            const Pair u = constants.lowPass ? lowPassB.process (lowPassA.process (x[i])) : x[i];
            v[i] = u * driveGain;
            p[i] = highPass200.process (x[i]);
            lnCoshes[i] = v[i] + bias;
        }

        if constexpr (hasLnCoshBlock<Maths>)
            lnCoshOfStretch<Maths> (lnCoshes, n);
        else
            for (int i = 0; i < n; ++i)
                lnCoshes[i] = lnCosh<Maths> (lnCoshes[i]);

        for (int i = 0; i < n; ++i)
        {
            const Pair tanhIntegral = slopeScale * (lnCoshes[i] - Pair (constants.logCoshBias) - tanhBias * v[i]) - v[i] * v[i] * half;
            const Pair tanhStep = v[i] - tanhX1;
            const PairMask tanhApart = xsimd::abs (tanhStep) > Pair (closeArguments);
            Pair y1 = (tanhIntegral - tanhF1) / tanhStep;
            if (! xsimd::all (tanhApart))
            {
                const Pair m = (v[i] + tanhX1) * half;
                y1 = xsimd::select (tanhApart, y1, slopeScale * (Maths::tanh (m + bias) - tanhBias) - m);
            }
            tanhX1 = v[i];
            tanhF1 = flushed (tanhIntegral);

            const Pair magnitude = xsimd::abs (p[i]);
            const Pair hfIntegral = -(Maths::log1p (magnitude) + p[i] * p[i] * half - magnitude);
            const Pair hfStep = p[i] - hfX1;
            const PairMask hfApart = xsimd::abs (hfStep) > Pair (closeArguments);
            Pair y2 = (hfIntegral - hfF1) / hfStep;
            if (! xsimd::all (hfApart))
            {
                const Pair q = (p[i] + hfX1) * half;
                y2 = xsimd::select (hfApart, y2, -q * xsimd::abs (q) / (xsimd::abs (q) + Pair (1.0)));
            }
            hfX1 = p[i];
            hfF1 = flushed (hfIntegral);

            x[i] = outputHighPass.process (y2 * Pair (constants.hfWeight) + y1 / driveGain + h[i]);
        }
    }

    void storeTo (ConverterDrive& d) const noexcept
    {
        auto& l = d.channels[0];
        auto& r = d.channels[1];
        core.storeTo (l.core, r.core);
        lowPassA.storeTo (l.lowPassA, r.lowPassA);
        lowPassB.storeTo (l.lowPassB, r.lowPassB);
        highPass200.storeTo (l.highPass200, r.highPass200);
        outputHighPass.storeTo (l.outputHighPass, r.outputHighPass);
        split (tanhX1, l.tanhX1, r.tanhX1);
        split (tanhF1, l.tanhF1, r.tanhF1);
        split (hfX1, l.hfX1, r.hfX1);
        split (hfF1, l.hfF1, r.hfF1);
    }

private:
    static const ConverterDrive::Channel& left (const ConverterDrive& d) noexcept { return d.channels[0]; }
    static const ConverterDrive::Channel& right (const ConverterDrive& d) noexcept { return d.channels[1]; }
};
} // namespace torvel::lanes
