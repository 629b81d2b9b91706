// The gain exponential written out for arguments at or below zero, against
// e^x in extended precision: over the whole range a gain in dB can reach and
// down to where 2^n stops being a normal number.

#include "simd/PairMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using torvel::lanes::Pair;
using torvel::lanes::VectorMaths;

double relativeError (double x)
{
    const double got = torvel::lanes::leftOf (VectorMaths::expOfNonPositive (Pair (x)));
    const long double exact = std::exp ((long double) x);
    return (double) (std::abs ((long double) got - exact) / exact);
}

TEST (ExpOfNonPositive, StaysWithinTwoUlpsOfExpDownToMinus708)
{
    double worst = 0.0;
    for (int i = 0; i <= 200000; ++i)
        worst = std::max (worst, relativeError (-30.0 * i / 200000.0)); // every gain of a reduction up to 260 dB
    for (int i = 0; i <= 20000; ++i)
        worst = std::max (worst, relativeError (-708.0 * i / 20000.0));
    for (const double x : { -0.0, -1.0e-300, -1.0e-17, -0.34657359027997264, -0.34657359027997270, -700.5, -708.0 })
        worst = std::max (worst, relativeError (x)); // 0, the reduction's half-way points between powers of 2, the far end
    EXPECT_LT (worst, 4.5e-16);
    EXPECT_EQ (torvel::lanes::leftOf (VectorMaths::expOfNonPositive (Pair (0.0))), 1.0);
}

TEST (ExpOfNonPositive, TakesEachLaneOnItsOwn)
{
    const Pair y = VectorMaths::expOfNonPositive (torvel::lanes::pairOf (-0.5, -20.0));
    EXPECT_EQ (torvel::lanes::leftOf (y), torvel::lanes::leftOf (VectorMaths::expOfNonPositive (Pair (-0.5))));
    EXPECT_EQ (torvel::lanes::rightOf (y), torvel::lanes::leftOf (VectorMaths::expOfNonPositive (Pair (-20.0))));
}
} // namespace
