#pragma once

// Two doubles in one SSE2 vector, the left channel in lane 0 and the right in
// lane 1: both channels share every coefficient, so a kernel written once over
// Pair runs the stereo pair at the cost of one channel. SSE2 is x86-64's
// baseline, so this needs no run-time dispatch. Every operation here is the
// scalar one lane by lane (add, multiply, divide and square root are correctly
// rounded; comparisons and selects copy), so a Pair kernel gives the same bits
// as the scalar formula it follows.

#include <emmintrin.h>
#include <type_traits>
#include <xsimd/xsimd.hpp>

namespace torvel::lanes
{
using Pair = xsimd::batch<double, xsimd::sse2>;
using PairMask = Pair::batch_bool_type;

inline Pair pairOf (double left, double right) noexcept { return Pair (_mm_set_pd (right, left)); }
inline double leftOf (const Pair& x) noexcept { return _mm_cvtsd_f64 (x); }
inline double rightOf (const Pair& x) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (x, x)); }

/** Stores the two lanes of x into the left and right channels' records. */
inline void split (const Pair& x, double& left, double& right) noexcept
{
    left = leftOf (x);
    right = rightOf (x);
}

/** Lane by lane, what flushed() stores: 0 below 1e-30 in magnitude. For a
    vector of any width, so that the wider kernels share it. */
template <typename Arch>
xsimd::batch<double, Arch> flushed (const xsimd::batch<double, Arch>& x) noexcept
{
    using V = xsimd::batch<double, Arch>;
    const auto tiny = xsimd::abs (x) < V (1.0e-30);
    if constexpr (std::is_same_v<Arch, xsimd::sse2>)
        return V (_mm_andnot_pd (tiny, x)); // SSE2's select would take three steps
    else
        return xsimd::select (tiny, V (0.0), x);
}

/** std::max and std::min lane by lane, down to which operand a tie or a NaN
    returns: std::max (a, b) is a < b ? b : a, which is MAXPD (xsimd::max) with
    the operands swapped, as it returns its second operand unless the first is
    greater; std::min likewise MINPD. */
template <typename Arch>
xsimd::batch<double, Arch> stdMax (const xsimd::batch<double, Arch>& a, const xsimd::batch<double, Arch>& b) noexcept
{
    return xsimd::max (b, a);
}

template <typename Arch>
xsimd::batch<double, Arch> stdMin (const xsimd::batch<double, Arch>& a, const xsimd::batch<double, Arch>& b) noexcept
{
    return xsimd::min (b, a);
}
} // namespace torvel::lanes
