#include "adda/KneeClip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace torvel;

TEST (KneeClip, CurveAndAntiderivativesAgreeInEveryZone)
{
    for (const double knee : { 0.3, 0.5 })
        for (const double z : { -2.4, -1.2, -0.9, -0.2, 0.0, 0.45, 0.71, 1.0, 1.29, 1.31, 3.0 })
        {
            const double h = 1e-5;
            const double r1Slope = (KneeClip::residualIntegral (z + h, knee) - KneeClip::residualIntegral (z - h, knee)) / (2 * h);
            const double r2Slope = (KneeClip::residualSecondIntegral (z + h, knee) - KneeClip::residualSecondIntegral (z - h, knee)) / (2 * h);
            EXPECT_NEAR (r1Slope, KneeClip::residual (z, knee), 1e-8) << knee << " " << z;
            EXPECT_NEAR (r2Slope, KneeClip::residualIntegral (z, knee), 1e-8) << knee << " " << z;
        }

    EXPECT_DOUBLE_EQ (KneeClip::residual (0.7, 0.3), 0.0);          // the knee starts at 1 - k
    EXPECT_DOUBLE_EQ (KneeClip::residual (1.3, 0.3) + 1.3, 1.0);    // and is flat from 1 + k
    EXPECT_DOUBLE_EQ (KneeClip::residual (-1.0, 0.5) - 1.0, -0.921875); // odd: c(-1) = -c(1)
}

TEST (KneeClip, SecondOrderStaysCleanAroundSlowCrestsAtHighRates)
{
    // A 20 Hz sine deep into the flat zone at 384 kHz: successive samples near
    // the crests differ by a few 1e-5 or less, where plain difference quotients
    // of the second antiderivative lose most of their digits (errors of about
    // 1e-5 here). The antialiased residual must follow the plain residual one
    // sample late, smoothly.
    const double fs = 384000.0;
    KneeClip::SecondOrder clip;
    double previousInput = 0.0, worst = 0.0;
    for (int n = 0; n < (int) fs / 10; ++n)
    {
        const double x = 4.0 * std::sin (2.0 * 3.141592653589793 * 20.0 * n / fs);
        const double y = clip.process (x, 0.5);
        if (n > 0)
            worst = std::max (worst, std::abs (y - KneeClip::residual (previousInput, 0.5)));
        previousInput = x;
    }
    EXPECT_LT (worst, 2e-6);
}

TEST (KneeClip, FirstOrderIsExactlyZeroInTheLinearZone)
{
    KneeClip::FirstOrder clip;
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (clip.process (0.7 * std::sin (n * 0.37), 0.3), 0.0);
}
} // namespace
