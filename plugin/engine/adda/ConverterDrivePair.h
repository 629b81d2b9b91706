#pragma once

#include "ConverterDrive.h"
#include "ConverterDriveResiduals.h"
#include "simd/PairFilters.h"
#include "simd/PairMaths.h"
#include "stages/CoreModelEvenPair.h"
#include "stages/CoreModelPair.h"

#include <type_traits>

namespace torvel::lanes
{
/** ConverterDrive::processSample() for both channels at once, the left in
    lane 0 and the right in lane 1, over stretches of samples: the core and
    filters sample by sample, then the antialiased tanh and high-frequency
    residuals, which carry nothing from one sample to the next but the
    previous argument and integral. With the engine's VectorMaths those run
    over the whole stretch through the widest residual kernel the processor
    runs (ConverterDriveResiduals.h); with other maths pair by pair, lane by lane
    the scalar formula. Loaded for one block; storeTo() hands the state back. */
template <typename Maths>
struct PairConverterDrive
{
    static constexpr int chunkSize = DriveResidualStretch::mostSamples;
    static constexpr double closeArguments = 1.0e-5;

    const ConverterDrive::ModeConstants constants;
    const Pair tanhBias, slopeScale;
    PairCore core;
    PairBiquad lowPassA, lowPassB;
    PairFirstOrder highPass200, outputHighPass;
    Pair tanhX1, tanhF1, hfX1, hfF1;
    /** The residual kernel VectorMaths runs: the widest, unless a test picks another. */
    DriveResidualKernel residualKernel = bestDriveResiduals();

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
        const Pair driveGain (constants.driveGain);
        // The arguments of the two residuals, the previous sample's first, and
        // the core's contributions. The loop runs on copies of the core and
        // filters: x might point into this kernel, so the members' states
        // would go through memory on every sample.
        Pair v[chunkSize + 1], p[chunkSize + 1], h[chunkSize];
        v[0] = tanhX1;
        p[0] = hfX1;
        PairBiquad a = lowPassA, b = lowPassB;
        PairFirstOrder highPass = highPass200;
        const auto run = [&] (auto& runningCore)
        {
            for (int i = 0; i < n; ++i)
            {
                h[i] = runningCore.process (x[i]);
                const Pair u = constants.lowPass ? b.process (a.process (x[i])) : x[i];
                v[i + 1] = u * driveGain;
                p[i + 1] = highPass.process (x[i]);
            }
        };
        // The engine's build takes the LITE core's shorter loop.
        if (std::is_same_v<Maths, VectorMaths> && PairEvenCore::fits (*core.design))
        {
            PairEvenCore runningCore (core);
            run (runningCore);
            runningCore.storeTo (core);
        }
        else
        {
            PairCore runningCore = core;
            run (runningCore);
            core = runningCore;
        }
        lowPassA = a;
        lowPassB = b;
        highPass200 = highPass;

        if constexpr (std::is_same_v<Maths, VectorMaths>)
            residualsOfStretch (v, p, h, n);
        else
            for (int i = 0; i < n; ++i)
                h[i] = h[i] + residuals (v[i + 1], p[i + 1]);

        PairFirstOrder output = outputHighPass;
        for (int i = 0; i < n; ++i)
            x[i] = output.process (h[i]);
        outputHighPass = output;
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
    /** The two residuals of one sample, weighted, with Maths lane by lane:
        the scalar formula's y2 hfWeight + y1 / driveGain. */
    Pair residuals (const Pair& v, const Pair& p) noexcept
    {
        const Pair half (0.5);
        const Pair tanhIntegral = slopeScale * (lnCosh<Maths> (v + Pair (constants.bias)) - Pair (constants.logCoshBias) - tanhBias * v) - v * v * half;
        const Pair tanhStep = v - tanhX1;
        const PairMask tanhApart = xsimd::abs (tanhStep) > Pair (closeArguments);
        Pair y1 = (tanhIntegral - tanhF1) / tanhStep;
        if (! xsimd::all (tanhApart))
        {
            const Pair m = (v + tanhX1) * half;
            y1 = xsimd::select (tanhApart, y1, slopeScale * (Maths::tanh (m + Pair (constants.bias)) - tanhBias) - m);
        }
        tanhX1 = v;
        tanhF1 = flushed (tanhIntegral);

        const Pair magnitude = xsimd::abs (p);
        const Pair hfIntegral = -(Maths::log1p (magnitude) + p * p * half - magnitude);
        const Pair hfStep = p - hfX1;
        const PairMask hfApart = xsimd::abs (hfStep) > Pair (closeArguments);
        Pair y2 = (hfIntegral - hfF1) / hfStep;
        if (! xsimd::all (hfApart))
        {
            const Pair q = (p + hfX1) * half;
            y2 = xsimd::select (hfApart, y2, -q * xsimd::abs (q) / (xsimd::abs (q) + Pair (1.0)));
        }
        hfX1 = p;
        hfF1 = flushed (hfIntegral);

        return y2 * Pair (constants.hfWeight) + y1 / Pair (constants.driveGain);
    }

    /** The residuals of n samples through the residual kernel, added to the
        core's contributions in h. */
    void residualsOfStretch (const Pair* v, const Pair* p, Pair* h, int n) noexcept
    {
        DriveResidualStretch s { constants.bias, leftOf (slopeScale), constants.logCoshBias, constants.driveGain,
                                 constants.hfWeight, reinterpret_cast<const double*> (v), reinterpret_cast<const double*> (p),
                                 reinterpret_cast<const double*> (h), reinterpret_cast<double*> (h), n,
                                 { leftOf (tanhF1), rightOf (tanhF1) }, { leftOf (hfF1), rightOf (hfF1) } };
        residualKernel (s);
        tanhX1 = v[n];
        hfX1 = p[n];
        tanhF1 = pairOf (s.tanhIntegral[0], s.tanhIntegral[1]);
        hfF1 = pairOf (s.hfIntegral[0], s.hfIntegral[1]);
    }

    static const ConverterDrive::Channel& left (const ConverterDrive& d) noexcept { return d.channels[0]; }
    static const ConverterDrive::Channel& right (const ConverterDrive& d) noexcept { return d.channels[1]; }
};
} // namespace torvel::lanes
