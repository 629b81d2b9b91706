// The detectors' log10 taken apart by the bits of its argument, against
// log10 in extended precision: from the detectors' floor of 1e-20 to far
// above any level, across every power of 2 and the halving point sqrt 2.

#include "simd/PairMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using torvel::lanes::leftOf;
using torvel::lanes::Pair;
using torvel::lanes::VectorMaths;

/** The error in units of 2^-52 of the larger of 1 and |log10 x|: a few
    roundings near 0 dB, a few ulps of the result elsewhere. */
double error (double x)
{
    const long double exact = std::log10 ((long double) x);
    const long double scale = std::max (1.0L, std::abs (exact)) * 2.220446049250313e-16L;
    return (double) (std::abs ((long double) leftOf (VectorMaths::log10OfNormal (Pair (x))) - exact) / scale);
}

TEST (Log10OfNormal, StaysWithinFourUlpsOfLog10FromTheFloorUp)
{
    double worst = 0.0;
    for (int i = 0; i <= 200000; ++i)
        worst = std::max (worst, error (std::pow (10.0, -20.0 + 26.0 * i / 200000.0)));
    for (int e = -70; e <= 20; ++e)
        for (const double m : { 1.0, std::nextafter (1.0, 2.0), 1.4142135623730950, 1.4142135623730951, 1.4142135623730954,
                                std::nextafter (2.0, 1.0) })
            worst = std::max (worst, error (std::ldexp (m, e)));
    EXPECT_LT (worst, 4.0);
    EXPECT_EQ (leftOf (VectorMaths::log10OfNormal (Pair (1.0))), 0.0);
}

TEST (Log10OfNormal, TakesEachLaneOnItsOwn)
{
    const Pair y = VectorMaths::log10OfNormal (torvel::lanes::pairOf (0.3, 2.0e-20));
    EXPECT_EQ (leftOf (y), leftOf (VectorMaths::log10OfNormal (Pair (0.3))));
    EXPECT_EQ (torvel::lanes::rightOf (y), leftOf (VectorMaths::log10OfNormal (Pair (2.0e-20))));
}
} // namespace
