// The halfband stages with the four lanes in one AVX2 vector. This file alone
// is compiled with -mavx2 and only runs where the processor reports AVX2
// (HalfbandKernel.cpp); everything in it stays local to it.
#include "HalfbandLanes.h"

namespace torvel::halfband
{
namespace
{
struct Avx2Moves
{
    using V = xsimd::batch<double, xsimd::avx2>;
    static constexpr int vectors = 1;
    struct Quad
    {
        V v[1];
    };

    /** {l, l, r, r}: upwards both paths of a channel take the same input. */
    static Quad broadcastPair (double l, double r) noexcept
    {
        return { { V (_mm256_setr_pd (l, l, r, r)) } };
    }

    /** {l[1], l[0], r[1], r[0]}: downwards the later sample goes to path A. */
    static Quad loadSwappedPairs (const double* l, const double* r) noexcept
    {
        const __m256d pairs = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (l)), _mm_loadu_pd (r), 1);
        return { { V (_mm256_permute_pd (pairs, 0b0101)) } };
    }

    /** Upwards a channel's two lanes are its two output samples in order. */
    static void storePairs (const Quad& q, double* l, double* r, bool stereo) noexcept
    {
        const __m256d v = q.v[0];
        _mm_storeu_pd (l, _mm256_castpd256_pd128 (v));
        if (stereo)
            _mm_storeu_pd (r, _mm256_extractf128_pd (v, 1));
    }

    /** Downwards each channel's output is 0.5 (A + B). */
    static void storeHalfSums (const Quad& q, double* l, double* r, bool stereo) noexcept
    {
        const __m256d v = q.v[0];
        const __m256d sums = _mm256_mul_pd (_mm256_set1_pd (0.5), _mm256_add_pd (v, _mm256_permute_pd (v, 0b0101)));
        *l = _mm256_cvtsd_f64 (sums);
        if (stereo)
            *r = _mm_cvtsd_f64 (_mm256_extractf128_pd (sums, 1));
    }
};

using Avx2 = lanes::Kernel<Avx2Moves>;
constexpr Kernels avx2 { "AVX2", &Avx2::up, &Avx2::down };
} // namespace

const Kernels& avx2Kernels() noexcept
{
    return avx2;
}
} // namespace torvel::halfband
