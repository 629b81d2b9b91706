#pragma once

// Two doubles in one SSE2 vector, the left channel in lane 0 and the right in
// lane 1: both channels share every coefficient, so a kernel written once over
// Pair runs the stereo pair at the cost of one channel. SSE2 is x86-64's
// baseline, so this needs no run-time dispatch. Every operation here is the
// scalar one lane by lane (add, multiply, divide and square root are correctly
// rounded; comparisons and selects copy), so a Pair kernel gives the same bits
// as the scalar formula it follows.

#include <emmintrin.h>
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

/** Lane by lane, what flushed() stores: 0 below 1e-30 in magnitude. */
inline Pair flushed (const Pair& x) noexcept
{
    return xsimd::select ((x < Pair (1.0e-30)) && (x > Pair (-1.0e-30)), Pair (0.0), x);
}

/** std::max and std::min lane by lane, down to which operand a tie or a NaN returns. */
inline Pair stdMax (const Pair& a, const Pair& b) noexcept { return xsimd::select (a < b, b, a); }
inline Pair stdMin (const Pair& a, const Pair& b) noexcept { return xsimd::select (b < a, b, a); }
} // namespace torvel::lanes
