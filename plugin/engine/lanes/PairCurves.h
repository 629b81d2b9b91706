#pragma once

#include "LnCoshBlock.h"
#include "LnCoshLanes.h"
#include "LnCoshSeries.h"
#include "Pair.h"
#include "stages/BiasedTanh.h"
#include "stages/ClipCurve.h"

namespace torvel::lanes
{
/** The transcendental functions of the Pair kernels, xsimd's vectorised ones.
    A kernel takes its maths as a parameter, so that a test can run the same
    kernel with the scalar library functions in each lane and hold it to the
    scalar formula bit for bit, and this one to within rounding. */
struct VectorMaths
{
    static Pair exp (const Pair& x) noexcept { return xsimd::exp (x); }
    static Pair log1p (const Pair& x) noexcept { return xsimd::log1p (x); }
    static Pair log10 (const Pair& x) noexcept { return xsimd::log10 (x); }
    static Pair tanh (const Pair& x) noexcept { return xsimd::tanh (x); }

    /** e^x for -708 <= x <= 0 only (a gain from a reduction in dB), written
        out for that range: the library's exp converts its exponent lane by
        lane through memory and divides. */
    [[gnu::always_inline]] static Pair expOfNonPositive (const Pair& x) noexcept { return lncosh::expOfNonPositive (x); }

    /** log10 x for positive normal x only (a level plus 1e-20): x = 2^k m
        taken apart by its bits, ln m by the ln cosh kernels' series. The
        library's log10 divides after a longer chain. */
    [[gnu::always_inline]] static Pair log10OfNormal (const Pair& x) noexcept
    {
        const lncosh::NormalParts<Pair> parts (x);
        const Pair ln = parts.k * Pair (lncosh::ln2High) + (parts.k * Pair (lncosh::ln2Low) + lncosh::lnNearOne (parts.m));
        return ln * Pair (0.4342944819032518); // 1 / ln 10
    }

    /** ln cosh x for |x| <= lnCoshSeriesReach only, by its series. */
    static Pair lnCoshNearZero (const Pair& x) noexcept { return lnCoshSeries (x); }

    /** lnCosh() over n pairs, as wide as the processor allows; out may be x. */
    static void lnCoshBlock (const Pair* x, Pair* out, int n) noexcept
    {
        bestLnCosh() (reinterpret_cast<const double*> (x), reinterpret_cast<double*> (out), 2 * n);
    }
};

/** Whether Maths has lnCoshBlock(), ln cosh over a stretch of pairs at once. */
template <typename Maths>
constexpr bool hasLnCoshBlock = requires (const Pair* x, Pair* y) { Maths::lnCoshBlock (x, y, 1); };

/** Whether Maths has the ln cosh series for arguments near zero. */
template <typename Maths>
constexpr bool hasLnCoshSeries = requires (const Pair& x) { Maths::lnCoshNearZero (x); };

/** Whether Maths has the series and both lanes of a magnitude lie within its reach. */
template <typename Maths>
bool withinLnCoshSeries (const Pair& magnitude) noexcept
{
    return hasLnCoshSeries<Maths> && xsimd::all (magnitude <= Pair (lnCoshSeriesReach));
}

/** ln cosh x by Maths' series, where withinLnCoshSeries() holds for |x|. */
template <typename Maths>
Pair lnCoshBySeries (const Pair& x) noexcept
{
    if constexpr (hasLnCoshSeries<Maths>)
        return Maths::lnCoshNearZero (x);
    else
        return x; // not reached: withinLnCoshSeries() is false
}

/** ln cosh of n <= 64 pairs in place, for a Maths with a block form of it:
    by the series where a pair lies within its reach, the rest by the block
    form in one call. Each pair's choice is its own, so that how a block is
    cut into stretches never changes a value. */
template <typename Maths>
void lnCoshOfStretch (Pair* x, int n) noexcept
{
    bool anyFar = false;
    for (int i = 0; i < n; ++i)
        anyFar = anyFar || ! withinLnCoshSeries<Maths> (xsimd::abs (x[i]));
    Pair far[64];
    if (anyFar)
        Maths::lnCoshBlock (x, far, n);
    for (int i = 0; i < n; ++i)
        x[i] = withinLnCoshSeries<Maths> (xsimd::abs (x[i])) ? lnCoshBySeries<Maths> (x[i]) : far[i];
}

/** ln cosh x without overflow, |x| + ln (1 + e^(-2|x|)) - ln 2, with Maths. */
template <typename Maths>
Pair lnCosh (const Pair& x) noexcept
{
    const Pair a = xsimd::abs (x);
    return a + Maths::log1p (Maths::exp (Pair (-2.0) * a)) - Pair (0.6931471805599453);
}

/** BiasedTanh lane by lane. ln cosh b is taken with the kernel's own maths,
    so that the antiderivative is exactly 0 at 0 as in the scalar curve. */
template <typename Maths>
struct PairBiasedTanh
{
    Pair b, tanhB, A, lnCoshB;

    explicit PairBiasedTanh (const BiasedTanh& curve) noexcept
        : b (curve.b), tanhB (curve.tanhB), A (curve.A), lnCoshB (lnCoshOf (b))
    {
    }

    Pair value (const Pair& v) const noexcept
    {
        const Pair t = Maths::tanh (v);
        return t / (Pair (1.0) + t * tanhB) - v;
    }

    Pair antiderivative (const Pair& v) const noexcept
    {
        return A * (lnCosh<Maths> (v + b) - lnCoshB - tanhB * v) - Pair (0.5) * v * v;
    }

    /** antiderivative() of n pairs, with the ln cosh of all of them in one
        call where Maths has a block form of it. */
    void antiderivatives (const Pair* v, Pair* F, int n) const noexcept
    {
        if constexpr (hasLnCoshBlock<Maths>)
        {
            for (int i = 0; i < n; ++i)
                F[i] = v[i] + b;
            Maths::lnCoshBlock (F, F, n);
            for (int i = 0; i < n; ++i)
                F[i] = A * (F[i] - lnCoshB - tanhB * v[i]) - Pair (0.5) * v[i] * v[i];
        }
        else
        {
            for (int i = 0; i < n; ++i)
                F[i] = antiderivative (v[i]);
        }
    }

private:
    /** ln cosh b as the curve's samples get it, so that the antiderivative
        is exactly 0 at 0. */
    static Pair lnCoshOf (const Pair& x) noexcept
    {
        if constexpr (hasLnCoshBlock<Maths>)
        {
            Pair y;
            Maths::lnCoshBlock (&x, &y, 1);
            return y;
        }
        else
            return lnCosh<Maths> (x);
    }
};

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
