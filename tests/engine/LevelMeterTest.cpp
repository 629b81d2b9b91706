/*
 * Checks which state the level meter keeps or clears, and the loudness blocks it stores. One test
 * plants finite and non-finite values directly in the meter's fields and looks at what
 * clearNonFiniteState leaves; the other feeds noise through process in uneven calls and compares
 * the stored blocks with a sample-by-sample reference.
 */
#include "metering/LevelMeter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
TEST (LevelMeter, PreparationPublishesNothingAndRecoveryClearsOnlyPoisonedState)
{
    torvel::LevelMeter meter;
    // A stale reading is planted first, so the -200 below proves that prepare overwrites it.
    meter.level.store (-3.0f);
    meter.prepare (44100.0);
    EXPECT_EQ (meter.blockLength, 4410);
    EXPECT_EQ (meter.level.load(), -200.0f);
    EXPECT_EQ (meter.truePeak.load(), -200.0f);

    meter.blockSum = 0.5;
    meter.filled = 3;
    meter.clearNonFiniteState();
    EXPECT_EQ (meter.blockSum, 0.5); // finite state is kept

    // One NaN in a single right-channel filter is enough to drop the running block as well, since
    // a sum fed by that filter could not be relied on.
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

// The K-weighting filters run both channels in one vector: each loudness block
// is still the plain per-channel filters' mean square, bit for bit, across
// calls that end mid-block.
TEST (LevelMeter, LoudnessBlocksAreThePerChannelFiltersMeanSquares)
{
    torvel::LevelMeter meter;
    meter.prepare (48000.0);
    // Copied after prepare and before any audio, so the reference starts with the meter's own
    // coefficients and empty state.
    auto shelfL = meter.shelfLeft, highPassL = meter.highPassLeft, shelfR = meter.shelfRight, highPassR = meter.highPassRight;
    const auto left = torvel::test::noise (3, 0.7, 14400), right = torvel::test::noise (4, 0.2, 14400);

    std::vector<double> expected;
    double sum = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        const double wl = highPassL.process (shelfL.process (left[i]));
        const double wr = highPassR.process (shelfR.process (right[i]));
        // Exact comparison depends on rounding order: the two squares are added together before
        // they join the running sum.
        sum += wl * wl + wr * wr;
        if ((i + 1) % 4800 == 0)
        {
            expected.push_back (sum / 4800);
            sum = 0.0;
        }
    }
    // 1000 does not divide 4800, so the first block ends 800 samples into the fifth call.
    for (size_t start = 0; start < left.size(); start += 1000)
        meter.process (left.data() + start, right.data() + start, (int) std::min<size_t> (1000, left.size() - start));
    ASSERT_EQ (meter.filled, 3);
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ (meter.blockRing[k], expected[k]) << "block " << k;
}
} // namespace
