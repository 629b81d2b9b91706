#pragma once

// The body of the ln cosh kernels, compiled once per instruction set (each in
// a file of its own with that set's compiler options).
//
// ln cosh x = |x| + ln (1 + e^(-2|x|)) - ln 2, with its two functions written
// out for the one range they meet here rather than taken from the vector
// library's general exp and log1p: e^y for y <= 0 as 2^n e^r (n whole,
// |r| <= ln 2 / 2) with e^r's Taylor series to r^13, and ln (1 + t) for
// 0 < t <= 1 as k ln 2 + 2 artanh (f / (2 + f)) with 1 + t = 2^k (1 + f). Each
// polynomial is summed in pairs first (Estrin's scheme), so its chain of
// dependent steps stays short: about 2.7 times as fast as the library's pair,
// and as close to the plain formula (the tests hold both to it).

#include <cstdint>
#include <xsimd/xsimd.hpp>

namespace torvel::lanes::lncosh
{
/** ln 2 in two parts, the first short enough (32 bits) that a whole number
    up to 2^21 times it is exact. */
inline constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;

/** e^y for -708 <= y <= 0 (where 2^n is a normal number). Always in line:
    a call inside a sample loop spills every vector register. */
template <typename V>
[[gnu::always_inline]] inline V expOfNonPositive (const V& y) noexcept
{
    using Whole = xsimd::batch<int64_t, typename V::arch_type>;
    const V roundingShift (6755399441055744.0); // 1.5 x 2^52: adding it rounds to a whole number
    const V shifted = y * V (1.4426950408889634) + roundingShift;
    const V n = shifted - roundingShift;
    const V r = (y - n * V (ln2High)) - n * V (ln2Low);

    const V r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const auto terms = [&r] (double a, double b) { return V (a) + V (b) * r; };
    const V low = (terms (1.0, 1.0) + terms (1.0 / 2.0, 1.0 / 6.0) * r2)
                  + (terms (1.0 / 24.0, 1.0 / 120.0) + terms (1.0 / 720.0, 1.0 / 5040.0) * r2) * r4;
    const V high = (terms (1.0 / 40320.0, 1.0 / 362880.0) + terms (1.0 / 3628800.0, 1.0 / 39916800.0) * r2)
                   + terms (1.0 / 479001600.0, 1.0 / 6227020800.0) * r4;

    // 2^n built from its bits: the low bits of shifted hold n.
    const Whole power = (xsimd::bitwise_cast<Whole> (shifted) - xsimd::bitwise_cast<Whole> (roundingShift) + Whole (1023)) << 52;
    return (low + high * r8) * xsimd::bitwise_cast<V> (power);
}

/** ln m for sqrt 1/2 <= m <= sqrt 2, as 2 artanh s = 2 (s + s^3 / 3 + s^5 / 5
    + ...) with s = (m - 1) / (m + 1), s^2 <= 0.0295, to s^23. */
template <typename V>
V lnNearOne (const V& m) noexcept
{
    const V f = m - V (1.0); // exact
    const V s = f / (V (2.0) + f);
    const V z = s * s, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const auto terms = [&z] (double a, double b) { return V (a) + V (b) * z; };
    const V series = ((terms (1.0 / 3.0, 1.0 / 5.0) + terms (1.0 / 7.0, 1.0 / 9.0) * z2)
                      + (terms (1.0 / 11.0, 1.0 / 13.0) + terms (1.0 / 15.0, 1.0 / 17.0) * z2) * z4)
                     + (terms (1.0 / 19.0, 1.0 / 21.0) + V (1.0 / 23.0) * z2) * z8;
    return V (2.0) * s + V (2.0) * s * z * series;
}

/** u = 2^k m for a positive normal u, with sqrt 1/2 <= m < sqrt 2, both read
    from u's bits; biased is k + 1023. */
template <typename V>
struct NormalParts
{
    using Whole = xsimd::batch<int64_t, typename V::arch_type>;
    V k, m;
    Whole biased;

    [[gnu::always_inline]] explicit NormalParts (const V& u) noexcept
    {
        constexpr int64_t sqrtHalfBits = 0x3fe6a09e667f3bcd, oneBits = 0x3ff0000000000000;
        // Shifting u's bits by those of sqrt 1/2 puts the mantissas from sqrt 2 up
        // into the next binade, so the exponent field reads k + 1023.
        const Whole shifted = xsimd::bitwise_cast<Whole> (u) + Whole (oneBits - sqrtHalfBits);
        biased = shifted >> 52;
        m = xsimd::bitwise_cast<V> ((shifted & Whole (0x000fffffffffffff)) + Whole (sqrtHalfBits));
        k = xsimd::bitwise_cast<V> (biased | Whole (0x4330000000000000)) - V (4503599627370496.0 + 1023.0);
    }
};

/** ln (1 + t) for 0 <= t <= 1. */
template <typename V>
V log1pOfUnitInterval (const V& t) noexcept
{
    const V one (1.0);
    const V u = one + t;
    const V lost = t - (u - one); // what rounding 1 + t dropped (exact)
    const auto halved = u > V (1.4142135623730951);
    const V m = xsimd::select (halved, V (0.5) * u, u); // in [sqrt 1/2, sqrt 2]
    const V k = xsimd::select (halved, one, V (0.0));
    const V lnM = lnNearOne (m);

    // The dropped part adds lost / u = (lost / 2^k) / m; 2 - m stands for 1 / m
    // within 20 %, on a term below 2^-53.
    const V scaledLost = xsimd::select (halved, V (0.5) * lost, lost);
    return k * V (ln2High) + (k * V (ln2Low) + (lnM + scaledLost * (V (2.0) - m)));
}

template <typename V>
V lnCosh (const V& x) noexcept
{
    const V a = xsimd::abs (x);
    // Past |x| = 354, e^(-2|x|) no longer counts beside |x|: hold it at e^-708.
    return a + log1pOfUnitInterval (expOfNonPositive (xsimd::max (V (-2.0) * a, V (-708.0)))) - V (0.6931471805599453);
}

/** Whole vectors from x, and the tail through a vector padded with zeros. */
template <typename V>
void run (const double* x, double* out, int count) noexcept
{
    constexpr int width = (int) V::size;
    int i = 0;
    for (; i + width <= count; i += width)
        lnCosh (V::load_unaligned (x + i)).store_unaligned (out + i);
    if (i < count)
    {
        alignas (64) double tail[width] = {};
        for (int k = 0; i + k < count; ++k)
            tail[k] = x[i + k];
        lnCosh (V::load_aligned (tail)).store_aligned (tail);
        for (int k = 0; i + k < count; ++k)
            out[i + k] = tail[k];
    }
}
} // namespace torvel::lanes::lncosh
