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

/** Sections i to i + 2 of the four pairs over the block: with two pairs to
    a vector, three sections at a time keep six recursions in flight (two
    would leave each sample waiting on the sections' chains). */
constexpr int run = 3;

template <bool First>
void threeSections (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n, int i) noexcept
{
    Quad c[2][run], last[2][run], previous[2][run];
    double* out[4];
    for (int p = 0; p < 4; ++p)
        out[p] = reinterpret_cast<double*> (xy[p]);
    for (int h = 0; h < 2; ++h)
    {
        const HilbertPair& a = *pairs[2 * h];
        const HilbertPair& b = *pairs[2 * h + 1];
        for (int s = 0; s < run; ++s)
        {
            c[h][s] = loadTwo (a.coefficient[i + s], b.coefficient[i + s]);
            last[h][s] = loadTwo (a.in[i + s], b.in[i + s]);
            previous[h][s] = loadTwo (a.out[i + s], b.out[i + s]);
        }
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
            storeTwo (HilbertPair::sectionsOnce (a, c[h], last[h], previous[h]), low, high);
        }
    for (int h = 0; h < 2; ++h)
    {
        HilbertPair& a = *pairs[2 * h];
        HilbertPair& b = *pairs[2 * h + 1];
        for (int s = 0; s < run; ++s)
        {
            storeTwo (last[h][s], a.in[i + s], b.in[i + s]);
            storeTwo (previous[h][s], a.out[i + s], b.out[i + s]);
        }
    }
}

void avx2Four (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept
{
    static_assert (HilbertPair::sections % run == 0, "the sections run three at a time");
    threeSections<true> (pairs, x, xy, n, 0);
    for (int i = run; i < HilbertPair::sections; i += run)
        threeSections<false> (pairs, x, xy, n, i);
}
} // namespace

HilbertPair::FourKernel avx2HilbertFour() noexcept
{
    return &avx2Four;
}
} // namespace torvel
