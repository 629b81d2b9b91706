/*
 * Drives the two needles with constant inputs and checks their motion against known times and
 * levels. Each advance call takes the elop input, the fet input and the elapsed seconds, and moves
 * both needles, so a test holds the one it ignores at 0.
 */
#include "metering/NeedleModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (NeedleModel, ElopNeedleSettlesOnAStepWithASmallOvershoot)
{
    torvel::NeedleModel needle;
    const double dt = 256.0 / 48000.0; // one full sub-block at 48 kHz: 11 substeps
    double overshoot = 0.0, reached99 = -1.0;
    for (int block = 0; block < 400; ++block)
    {
        needle.advance (6.0, 0.0, dt);
        overshoot = std::max (overshoot, needle.elopPosition);
        // Only the first crossing is recorded, as the time at the block's end, so it can be late
        // by up to 5.3 ms.
        if (reached99 < 0.0 && needle.elopPosition >= 0.99 * 6.0)
            reached99 = (block + 1) * dt;
    }
    EXPECT_NEAR (reached99, 0.3, 0.05);
    EXPECT_NEAR (overshoot, 6.07, 0.02);
    EXPECT_NEAR (needle.elopPosition, 6.0, 1e-6);
}

TEST (NeedleModel, FetNeedleRisesWithFiveMillisecondsAndFallsTenDecibelsPerSecond)
{
    torvel::NeedleModel needle;
    needle.advance (0.0, 10.0, 0.005);
    EXPECT_NEAR (needle.fetHold, 10.0 * (1.0 - std::exp (-1.0)), 1e-12);

    needle.fetHold = 10.0;
    needle.advance (0.0, 2.0, 0.5);
    EXPECT_DOUBLE_EQ (needle.fetHold, 5.0);
    // Another second at 10 dB per second would take 5 down to -5; the input of 2 stops the fall.
    needle.advance (0.0, 2.0, 1.0);
    EXPECT_DOUBLE_EQ (needle.fetHold, 2.0); // never below the input
}

TEST (NeedleModel, NonFiniteInputOrNoTimeLeavesTheNeedlesAlone)
{
    torvel::NeedleModel needle;
    needle.elopPosition = 3.0;
    needle.fetHold = 4.0;
    needle.advance (std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.01);
    // Finite inputs with zero time make this a separate case from the non-finite call above.
    needle.advance (9.0, 9.0, 0.0);
    EXPECT_EQ (needle.elopPosition, 3.0);
    EXPECT_EQ (needle.elopVelocity, 0.0);
    EXPECT_EQ (needle.fetHold, 4.0);
}
} // namespace
