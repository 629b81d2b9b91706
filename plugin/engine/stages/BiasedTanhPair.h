#pragma once

#include "BiasedTanh.h"
#include "simd/PairMaths.h"

namespace torvel::lanes
{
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
} // namespace torvel::lanes
