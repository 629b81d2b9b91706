// The four quadrature pairs two to a vector: pairs 0 and 1 in one AVX2
// vector, {X0, Y0, X1, Y1}, pairs 2 and 3 in another, each lane the scalar
// section formula, so the values are process()'s. This file alone is compiled
// with -mavx2 and only runs where the processor reports AVX2 (HilbertPair.cpp).
#include "HilbertPair.h"

#include <immintrin.h>

namespace torvel
{
namespace
{
using Quad = xsimd::batch<double, xsimd::avx2>;

/** Two doubles from low and two from high, in that order. */
Quad loadTwo (const double* low, const double* high) noexcept
{
    return Quad (_mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (low)), _mm_loadu_pd (high), 1));
}

void storeTwo (const Quad& v, double* low, double* high) noexcept
{
    _mm_storeu_pd (low, _mm256_castpd256_pd128 (v));
    _mm_storeu_pd (high, _mm256_extractf128_pd (v, 1));
}

/** Sections i and i + 1 of the four pairs over the block, as the SSE2 form
    runs them: eight recursions in flight in four vectors. */
template <bool First>
void twoSections (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n, int i) noexcept
{
    Quad c0[2], last0[2], previous0[2], c1[2], last1[2], previous1[2];
    double* out[4];
    for (int p = 0; p < 4; ++p)
        out[p] = reinterpret_cast<double*> (xy[p]);
    for (int h = 0; h < 2; ++h)
    {
        const HilbertPair& a = *pairs[2 * h];
        const HilbertPair& b = *pairs[2 * h + 1];
        c0[h] = loadTwo (a.coefficient[i], b.coefficient[i]);
        last0[h] = loadTwo (a.in[i], b.in[i]);
        previous0[h] = loadTwo (a.out[i], b.out[i]);
        c1[h] = loadTwo (a.coefficient[i + 1], b.coefficient[i + 1]);
        last1[h] = loadTwo (a.in[i + 1], b.in[i + 1]);
        previous1[h] = loadTwo (a.out[i + 1], b.out[i + 1]);
    }
    for (int k = 0; k < n; ++k)
        for (int h = 0; h < 2; ++h)
        {
            double* const low = out[2 * h] + 2 * k;
            double* const high = out[2 * h + 1] + 2 * k;
            Quad a;
            if constexpr (First)
            {
                const double xLow = x[2 * h][k], xHigh = x[2 * h + 1][k];
                a = Quad (_mm256_set_pd (xHigh, xHigh, xLow, xLow));
            }
            else
            {
                a = loadTwo (low, high);
            }
            storeTwo (HilbertPair::twoSectionsOnce (a, c0[h], last0[h], previous0[h], c1[h], last1[h], previous1[h]), low, high);
        }
    for (int h = 0; h < 2; ++h)
    {
        HilbertPair& a = *pairs[2 * h];
        HilbertPair& b = *pairs[2 * h + 1];
        storeTwo (last0[h], a.in[i], b.in[i]);
        storeTwo (previous0[h], a.out[i], b.out[i]);
        storeTwo (last1[h], a.in[i + 1], b.in[i + 1]);
        storeTwo (previous1[h], a.out[i + 1], b.out[i + 1]);
    }
}

void avx2Four (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept
{
    twoSections<true> (pairs, x, xy, n, 0);
    for (int i = 2; i < HilbertPair::sections; i += 2)
        twoSections<false> (pairs, x, xy, n, i);
}
} // namespace

HilbertPair::FourKernel avx2HilbertFour() noexcept
{
    return &avx2Four;
}
} // namespace torvel
