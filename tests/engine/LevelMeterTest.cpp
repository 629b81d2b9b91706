#include "metering/LevelMeter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST (LevelMeter, PreparationPublishesNothingAndRecoveryClearsOnlyPoisonedState)
{
    torvel::LevelMeter meter;
    meter.level.store (-3.0f);
    meter.prepare (44100.0);
    EXPECT_EQ (meter.blockLength, 4410);
    EXPECT_EQ (meter.level.load(), -200.0f);
    EXPECT_EQ (meter.truePeak.load(), -200.0f);

    meter.blockSum = 0.5;
    meter.filled = 3;
    meter.clearNonFiniteState();
    EXPECT_EQ (meter.blockSum, 0.5); // finite state is kept

    meter.highPassRight.s2 = std::numeric_limits<double>::quiet_NaN();
    meter.truePeak.store (-6.0f);
    meter.clearNonFiniteState();
    EXPECT_EQ (meter.highPassRight.s2, 0.0);
    EXPECT_EQ (meter.blockSum, 0.0);
    EXPECT_EQ (meter.filled, 0);
    EXPECT_EQ (meter.truePeak.load(), -6.0f); // the published hold stays

    meter.detectorLeft.history[3] = std::numeric_limits<double>::infinity();
    meter.clearNonFiniteState();
    EXPECT_EQ (meter.detectorLeft.history[3], 0.0);
}
} // namespace
