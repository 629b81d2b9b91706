// The ln cosh series against ln cosh in extended precision over its whole
// reach: its truncation and rounding stay within 1e-16, about the
// exp/log1p form's own rounding of ln 2.

#include "simd/LnCoshSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
TEST (LnCoshSeries, StaysWithin1e16OfLnCoshOverItsReach)
{
    double worst = 0.0;
    for (int i = -20000; i <= 20000; ++i)
    {
        const double x = torvel::lanes::lnCoshSeriesReach * i / 20000.0;
        const long double exact = std::log (std::cosh ((long double) x));
        worst = std::max (worst, (double) std::abs ((long double) torvel::lanes::lnCoshSeries (x) - exact));
    }
    EXPECT_LT (worst, 1.0e-16);
    EXPECT_EQ (torvel::lanes::lnCoshSeries (0.0), 0.0);
}
} // namespace
