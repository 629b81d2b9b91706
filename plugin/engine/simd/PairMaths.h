#pragma once

#include "LnCoshBlock.h"
#include "LnCoshLanes.h"
#include "LnCoshSeries.h"
#include "Pair.h"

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
} // namespace torvel::lanes
