// The halfband stages with two lanes a vector: {left A, left B} and
// {right A, right B}. SSE2 is x86-64's baseline, so this build runs anywhere.
#include "HalfbandLanes.h"

namespace torvel::halfband
{
namespace
{
struct Sse2Moves
{
    using V = xsimd::batch<double, xsimd::sse2>;
    static constexpr int vectors = 2;
    struct Quad
    {
        V v[2];
    };

    /** Upwards both paths of a channel take the same input. */
    static Quad broadcastPair (double l, double r) noexcept
    {
        return { { V (l), V (r) } };
    }

    /** Downwards the later sample of a pair goes to path A. */
    static Quad loadSwappedPairs (const double* l, const double* r) noexcept
    {
        const __m128d pl = _mm_loadu_pd (l), pr = _mm_loadu_pd (r);
        return { { V (_mm_shuffle_pd (pl, pl, 1)), V (_mm_shuffle_pd (pr, pr, 1)) } };
    }

    /** Upwards a channel's two lanes are its two output samples in order. */
    static void storePairs (const Quad& q, double* l, double* r, bool stereo) noexcept
    {
        q.v[0].store_unaligned (l);
        if (stereo)
            q.v[1].store_unaligned (r);
    }

    /** Downwards each channel's output is 0.5 (A + B). */
    static void storeHalfSums (const Quad& q, double* l, double* r, bool stereo) noexcept
    {
        const __m128d ql = q.v[0], qr = q.v[1];
        *l = _mm_cvtsd_f64 (_mm_mul_sd (_mm_set_sd (0.5), _mm_add_sd (ql, _mm_unpackhi_pd (ql, ql))));
        if (stereo)
            *r = _mm_cvtsd_f64 (_mm_mul_sd (_mm_set_sd (0.5), _mm_add_sd (qr, _mm_unpackhi_pd (qr, qr))));
    }
};

using Sse2 = lanes::Kernel<Sse2Moves>;
constexpr Kernels sse2 { "SSE2", &Sse2::up, &Sse2::down };
} // namespace

const Kernels& sse2Kernels() noexcept
{
    return sse2;
}
} // namespace torvel::halfband
