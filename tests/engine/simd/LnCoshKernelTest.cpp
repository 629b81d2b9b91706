// The ln cosh block kernels of every instruction set against the plain formula
// with the C library's functions.

#include "simd/LnCoshBlock.h"
#include "../support/LaneByLaneMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
double plainLnCosh (double x)
{
    const double a = std::abs (x);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.6931471805599453;
}

// Both signs, from the smallest arguments the curves meet to far past the
// point where e^(-2|x|) no longer counts, and exact zeros.
std::vector<double> arguments()
{
    std::vector<double> x { 0.0, -0.0, 1.0e-300, -1.0e-12, 1.0e-6, 0.5, -0.5, 20.0, -40.0, 400.0, -800.0 };
    for (int k = 0; k < 2000; ++k)
        x.push_back ((k % 2 == 0 ? 1.0 : -1.0) * 1.0e-4 * std::pow (1.01, k));
    // Densely over the range where both terms count, across every halving
    // of the exponential's argument and the logarithm's switch at sqrt 2.
    for (int k = -40000; k <= 40000; ++k)
        x.push_back (k * 1.0e-3 + 1.0e-7);
    return x;
}

TEST (LnCoshKernel, EveryInstructionSetStaysWithin120DecibelsOfThePlainFormula)
{
    const auto x = arguments();
    std::vector<double> expected;
    for (double v : x)
        expected.push_back (plainLnCosh (v));

    for (const auto& k : torvel::lanes::lnCoshKernels())
    {
        SCOPED_TRACE (k.instructionSet);
        // Every count from 0 to a few vectors, so each tail length is crossed;
        // the untouched rest stays as it was.
        for (int count = 0; count <= 19; ++count)
        {
            std::vector<double> out (x.size(), 7.0);
            k.kernel (x.data(), out.data(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_NEAR (out[(size_t) i], expected[(size_t) i], 4.0e-16 * (1.0 + expected[(size_t) i])) << "at " << x[(size_t) i];
            for (size_t i = (size_t) count; i < out.size(); ++i)
                ASSERT_EQ (out[i], 7.0);
        }

        // In place over the whole range.
        auto inPlace = x;
        k.kernel (inPlace.data(), inPlace.data(), (int) inPlace.size());
        EXPECT_LE (torvel::test::residualDecibels (inPlace, expected), -120.0);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (inPlace[i], expected[i], 4.0e-16 * (1.0 + expected[i])) << "at " << x[i];
    }
}
} // namespace
