#include "metering/LevelMeter.h"
#include "output/Ditherer.h"
#include "output/TruePeakLimiter.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvel
{
namespace
{
// What the audio thread calls on the meters, the limiter and the ditherer,
// after preparation, including a limiter reset and a ditherer clear.
TEST (MeterAndLimiterAllocation, ProcessingNeverAllocates)
{
    LevelMeter meter;
    meter.prepare (44100.0);
    TruePeakLimiter limiter;
    limiter.prepare (44100.0);
    limiter.target = 0.5;
    Ditherer ditherer;
    ditherer.prepare (44100.0);
    ditherer.bits = 16;
    std::vector<double> left (256), right (256);

    const torvel::testing::AllocationScope scope;
    for (int block = 0; block < 200; ++block)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = std::sin (0.3 * (double) (block * 256 + (int) i));
            right[i] = -left[i];
        }
        meter.resetRequested.store (block % 7 == 0);
        meter.process (left.data(), right.data(), 256);
        limiter.process (left.data(), right.data(), 256);
        ditherer.dither = block % 4;
        ditherer.process (left.data(), right.data(), 256);
        if (block == 100)
        {
            limiter.reset();
            ditherer.reset();
        }
    }
    EXPECT_EQ (scope.count(), 0);
}
} // namespace
} // namespace torvel
