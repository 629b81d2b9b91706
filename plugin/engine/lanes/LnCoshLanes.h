#pragma once

// The body of the ln cosh kernels, compiled once per instruction set (each in
// a file of its own with that set's compiler options).

#include <xsimd/xsimd.hpp>

namespace torvel::lanes::lncosh
{
template <typename V>
V lnCosh (const V& x) noexcept
{
    const V a = xsimd::abs (x);
    return a + xsimd::log1p (xsimd::exp (V (-2.0) * a)) - V (0.6931471805599453);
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
