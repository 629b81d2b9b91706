// The converter drive's written-out ln (1 + t) against the C library's, over
// its whole range: zero, the subnormal and tiny arguments where it is t
// itself, both sides of each binade's switch at sqrt 2, and the far end.

#include "adda/ConverterDriveResidualLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST (DriveLog1p, StaysWithinTwoUlpsOfTheLibrary)
{
    using V = xsimd::batch<double, xsimd::sse2>;
    std::vector<double> t { 0.0, 4.9e-324, 1.0e-300, 1.0e-17, 1.0e-9, 0.41421356237309503, 0.41421356237309515,
                            1.0, 2.0, 1.0e15, 9.007199254740993e15, 1.0e300, 1.7e308 };
    for (int k = 0; k < 3000; ++k)
        t.push_back (1.0e-12 * std::pow (1.023, k));
    for (int k = 0; k <= 40000; ++k)
        t.push_back (k * 1.0e-4 + 1.0e-9);

    for (double x : t)
    {
        alignas (16) double got[2];
        torvel::lanes::drive::log1pOfNonNegative (V (x)).store_aligned (got);
        const double expected = std::log1p (x);
        const double ulp = std::nextafter (expected, INFINITY) - expected;
        ASSERT_NEAR (got[0], expected, 2.0 * ulp) << "at " << x;
    }
}
} // namespace
