#include "DspEngineTestAccess.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using torvel::testing::ProcessorHarness;

struct RateCase
{
    double rate;
    int lookAhead;  // the TRUE PEAK limiter's look-ahead
    int locked;
    // TRUE PEAK mode, by requested quality 1x..8x, then minimum/linear phase, then AD/DA off/on.
    int current[16];
};

// Expected values worked out by hand from the resampler delays (minimum phase
// about 5.076, 6.594 and 7.260 samples; linear phase 183, 192.5, 195.75), the
// colour chain's 18 running-rate samples and the AD/DA section's 7 (8 at 150 kHz
// and above) running-rate samples, rounded after the sub-sample alignment.
const RateCase rateCases[] = {
    { 44100.0, 66, 265, { 0, 66 + 7, 0, 66 + 7, 14, 66 + 18, 192, 66 + 196, 11, 66 + 13, 197, 66 + 199, 10, 66 + 11, 198, 66 + 199 } },
    { 48000.0, 72, 271, { 0, 72 + 7, 0, 72 + 7, 14, 72 + 18, 192, 72 + 196, 11, 72 + 13, 197, 72 + 199, 10, 72 + 11, 198, 72 + 199 } },
    { 88200.0, 132, 331, { 0, 132 + 7, 0, 132 + 7, 0, 132 + 7, 0, 132 + 7, 14, 132 + 18, 192, 132 + 196, 11, 132 + 13, 197, 132 + 199 } },
    { 96000.0, 144, 343, { 0, 144 + 7, 0, 144 + 7, 0, 144 + 7, 0, 144 + 7, 14, 144 + 18, 192, 144 + 196, 11, 144 + 13, 197, 144 + 199 } },
    { 176400.0, 265, 464, { 0, 265 + 8, 0, 265 + 8, 0, 265 + 8, 0, 265 + 8, 0, 265 + 8, 0, 265 + 8, 14, 265 + 18, 192, 265 + 196 } },
    { 192000.0, 288, 487, { 0, 288 + 8, 0, 288 + 8, 0, 288 + 8, 0, 288 + 8, 0, 288 + 8, 0, 288 + 8, 14, 288 + 18, 192, 288 + 196 } },
};

TEST (LatencyReport, MatchesTheTableForEveryRateAndConfiguration)
{
    ProcessorHarness p;
    for (const auto& rc : rateCases)
        for (int quality = 0; quality < 4; ++quality)
            for (int linear = 0; linear < 2; ++linear)
                for (int adda = 0; adda < 2; ++adda)
                    for (int lowLatency = 0; lowLatency < 2; ++lowLatency)
                        for (int lock = 0; lock < 2; ++lock)
                        {
                            p.set ("quality", (float) quality);
                            p.set ("linear_phase", (float) linear);
                            p.set ("adda", (float) adda);
                            p.set ("adda_limit", (float) lowLatency);
                            p.set ("latency_lock", (float) lock);
                            p.prepare (rc.rate);

                            int expected = rc.current[quality * 4 + linear * 2 + adda];
                            if (adda == 1 && lowLatency == 1)
                                expected -= rc.lookAhead;
                            if (lock == 1)
                                expected = rc.locked;

                            EXPECT_EQ (p->getLatencySamples(), expected)
                                << rc.rate << " Hz, quality " << quality << ", linear " << linear << ", AD/DA " << adda
                                << ", low latency " << lowLatency << ", lock " << lock;
                            EXPECT_EQ (p->computeLatencySamples(), expected);
                        }
}

TEST (LatencyReport, LockDelayPadsTheProcessedPathToTheLockedValue)
{
    ProcessorHarness p;
    p.set ("quality", 1.0f);
    p.set ("latency_lock", 1.0f);
    p.prepare (48000.0);
    EXPECT_EQ (p->getLatencySamples(), 271);
    EXPECT_EQ (torvel::DspEngineTestAccess::lockDelay (p->engine), 257);

    p.set ("latency_lock", 0.0f);
    p.prepare (48000.0);
    EXPECT_EQ (torvel::DspEngineTestAccess::lockDelay (p->engine), 0);
}

// Pumps the message loop until the 15 Hz timer has reported the expected value
// (a tick is due within 67 ms; a loaded machine gets a generous margin).
int latencyAfterTimer (ProcessorHarness& p, int expected)
{
    for (int waited = 0; waited < 2000 && p->getLatencySamples() != expected; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return p->getLatencySamples();
}

TEST (LatencyReport, OneTimerTickReportsAChangedLatencyLock)
{
    ProcessorHarness p;
    p.set ("quality", 0.0f);
    p.prepare (48000.0);
    ASSERT_EQ (p->getLatencySamples(), 0);

    p.set ("latency_lock", 1.0f);
    EXPECT_EQ (p->getLatencySamples(), 0); // nothing until the timer runs
    EXPECT_EQ (latencyAfterTimer (p, 271), 271);

    p.set ("latency_lock", 0.0f);
    EXPECT_EQ (latencyAfterTimer (p, 0), 0);
}
} // namespace
