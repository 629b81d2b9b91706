#pragma once

// The body of the converter drive's residual kernels
// (ConverterDriveResiduals.h), compiled once per instruction set (each in a
// file of its own with that set's compiler options). What follows the drive's core and filters carries
// nothing from one sample to the next but the previous argument and integral,
// so it runs over a whole stretch as wide as the vectors are: in AVX2's four
// lanes, two stereo samples at once. The integrals come first for the whole
// stretch, then the quotients of neighbouring ones.

#include "ConverterDriveResiduals.h"
#include "dsp/Flushed.h"
#include "simd/LnCoshLanes.h"
#include "simd/LnCoshSeries.h"
#include "simd/Pair.h"

#include <cstdint>
#include <xsimd/xsimd.hpp>

namespace torvel::lanes::drive
{
/** ln (1 + t) for finite t >= 0: 1 + t = 2^k m with sqrt 1/2 <= m < sqrt 2,
    k and m read from its bits, then k ln 2 + ln m as log1pOfUnitInterval()
    takes it, whose reach ends at t = 1. */
template <typename V>
V log1pOfNonNegative (const V& t) noexcept
{
    using Whole = typename lncosh::NormalParts<V>::Whole;
    const V one (1.0);
    const V u = one + t;
    const V lost = t - (u - one); // what rounding 1 + t dropped (exact up to t = 1)
    const lncosh::NormalParts<V> parts (u);
    const V& k = parts.k;
    const V& m = parts.m;

    // The dropped part adds lost / u = (lost / 2^k) / m; 2 - m stands for 1 / m
    // within 20 %, on a term below 2^-53. Far up, where 2^-k would be no
    // number, nothing was dropped.
    const V inversePower = xsimd::bitwise_cast<V> ((Whole (2046) - parts.biased) << 52); // 2^-k
    const V scaledLost = xsimd::select (u < V (0x1p1000), lost * inversePower, V (0.0));
    return k * V (lncosh::ln2High) + (k * V (lncosh::ln2Low) + (lncosh::lnNearOne (m) + scaledLost * (V (2.0) - m)));
}

/** ln cosh x lane by lane: by the series where |x| lies within its reach,
    the written-out exponential and logarithm elsewhere (only computed where
    a lane needs them). Each lane's choice is its own, so how a block is cut
    into stretches never changes a value. */
template <typename V>
V lnCosh (const V& x) noexcept
{
    const auto near = xsimd::abs (x) <= V (lnCoshSeriesReach);
    const V series = lnCoshSeries (x);
    if (xsimd::all (near))
        return series;
    return xsimd::select (near, series, lncosh::lnCosh (x));
}

/** The whole stretch, in vectors of V. */
template <typename V>
void run (DriveResidualStretch& s) noexcept
{
    constexpr int width = (int) V::size;
    // Local copies, the current samples from index `width` on (so that whole
    // vectors of them load aligned), the previous one just before; padded to
    // whole vectors with the last sample, finite, so that the padding lanes
    // compute harmlessly.
    constexpr int first = width, most = first + 2 * DriveResidualStretch::mostSamples + width;
    const int doubles = 2 * s.count, padded = ((doubles + width - 1) / width) * width;
    alignas (64) double v[most], p[most], core[most], tanhF[most], hfF[most];
    for (int i = -2; i < doubles; ++i)
    {
        v[first + i] = s.v[i + 2];
        p[first + i] = s.p[i + 2];
    }
    for (int i = 0; i < doubles; ++i)
        core[first + i] = s.core[i];
    for (int i = doubles; i < padded; ++i)
    {
        v[first + i] = v[first + i - 2];
        p[first + i] = p[first + i - 2];
        core[first + i] = 0.0;
    }
    for (int c = 0; c < 2; ++c)
    {
        tanhF[first - 2 + c] = s.tanhIntegral[c];
        hfF[first - 2 + c] = s.hfIntegral[c];
    }

    const V bias (s.bias), slopeScale (s.slopeScale), logCoshBias (s.logCoshBias), half (0.5), one (1.0);
    const V tanhBias = xsimd::tanh (bias);
    for (int i = first; i < first + padded; i += width)
    {
        const V x = V::load_aligned (v + i), q = V::load_aligned (p + i);
        (slopeScale * (lnCosh (x + bias) - logCoshBias - tanhBias * x) - x * x * half).store_aligned (tanhF + i);
        const V magnitude = xsimd::abs (q);
        (-(log1pOfNonNegative (magnitude) + q * q * half - magnitude)).store_aligned (hfF + i);
    }

    // (F (x) - F1) / (x - x1) at each sample, or the residual at the midpoint
    // where the two arguments lie within 1e-5 of each other.
    const auto quotient = [&half] (const double* arguments, const double* integrals, int i, auto residualAt)
    {
        const V x = V::load_aligned (arguments + i), x1 = V::load_unaligned (arguments + i - 2);
        const V step = x - x1;
        const auto apart = xsimd::abs (step) > V (1.0e-5);
        V y = (V::load_aligned (integrals + i) - flushed (V::load_unaligned (integrals + i - 2))) / step;
        if (! xsimd::all (apart))
            y = xsimd::select (apart, y, residualAt ((x + x1) * half));
        return y;
    };
    const auto tanhResidual = [&] (const V& m) { return slopeScale * (xsimd::tanh (m + bias) - tanhBias) - m; };
    const auto hfResidual = [&one] (const V& m) { return -m * xsimd::abs (m) / (xsimd::abs (m) + one); };

    const V inverseDriveGain (1.0 / s.driveGain), hfWeight (s.hfWeight);
    for (int i = first; i < first + padded; i += width)
    {
        const V y1 = quotient (v, tanhF, i, tanhResidual), y2 = quotient (p, hfF, i, hfResidual);
        (y2 * hfWeight + y1 * inverseDriveGain + V::load_aligned (core + i)).store_aligned (core + i);
    }

    for (int i = 0; i < doubles; ++i)
        s.out[i] = core[first + i];
    for (int c = 0; c < 2; ++c)
    {
        const double tanhLast = tanhF[first + doubles - 2 + c], hfLast = hfF[first + doubles - 2 + c];
        s.tanhIntegral[c] = torvel::flushed (tanhLast);
        s.hfIntegral[c] = torvel::flushed (hfLast);
    }
}
} // namespace torvel::lanes::drive
