/*
 * Checks a look-ahead limiter that holds the true peak of a stereo pair under a target, along with
 * its low-latency variant. The tests call prepare with a rate, then set the target and process in
 * place, so the output of the look-ahead path appears lookAhead samples later in the same buffers.
 * Both channels share one gain, which lets a faint constant in one channel reveal what the other
 * channel's peak causes. Expected values come from exact delays, closed-form gain curves and an
 * independent true-peak measurement.
 */
#include "output/TruePeakLimiter.h"

#include "../support/ReferenceTruePeak.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvel
{
namespace
{
using namespace torvel::test;

TEST (TruePeakLimiter, SizesItsLookAheadFromTheRate)
{
    struct Case
    {
        double fs;
        int lookAhead, e, f;
    };
    // The look-ahead is 1.5 ms, 72 samples at 48 kHz, but not below 31: at 8 kHz 1.5 ms would be
    // just 12. E and F share lookAhead - 22 samples, and F takes the odd one: 31 - 22 = 9 splits
    // into 4 and 5.
    for (const auto& c : { Case { 8000.0, 31, 4, 5 }, Case { 44100.0, 66, 22, 22 }, Case { 48000.0, 72, 25, 25 },
                           Case { 96000.0, 144, 61, 61 }, Case { 192000.0, 288, 133, 133 } })
    {
        SCOPED_TRACE (c.fs);
        TruePeakLimiter limiter;
        limiter.prepare (c.fs);
        EXPECT_EQ (TruePeakLimiter::lookAheadFor (c.fs), c.lookAhead);
        EXPECT_EQ (limiter.lookAhead(), c.lookAhead);
        EXPECT_EQ (limiter.E, c.e);
        EXPECT_EQ (limiter.F, c.f);
        EXPECT_EQ (limiter.window, c.lookAhead - 6);
        EXPECT_EQ (limiter.ringSize, 2 * c.lookAhead + 36);
        EXPECT_EQ ((int) limiter.minimumQueue.size(), c.lookAhead - 4);
    }
}

TEST (TruePeakLimiter, BelowTheTargetIsAnExactDelay)
{
    // Quiet noise lets the detectors skip; a sine just under the target makes
    // them interpolate and still find nothing to reduce.
    const auto quiet = noise (3, 0.2, 5000);
    const auto close = sine (1000.0, 48000.0, 0.97, 5000);
    TruePeakLimiter limiter;
    limiter.prepare (48000.0);
    limiter.target = 0.9886;

    auto left = quiet, right = close;
    // The 20 blocks of 250 fill the 5000 samples exactly, and the reduction is read after each
    // block because it is reported per call.
    for (int position = 0; position < 5000; position += 250)
    {
        limiter.process (left.data() + position, right.data() + position, 250);
        EXPECT_EQ (limiter.gainReductionDb, 0.0);
    }
    for (size_t i = 0; i < 5000; ++i)
    {
        // Equality without tolerance demands a gain of exactly 1, not merely one close to it. The
        // first 72 outputs are the empty delay line.
        ASSERT_EQ (left[i], i < 72 ? 0.0 : quiet[i - 72]) << i;
        ASSERT_EQ (right[i], i < 72 ? 0.0 : close[i - 72]) << i;
    }
}

TEST (TruePeakLimiter, SingleSampleOverTheTargetFollowsTheAttackAndReleaseFigures)
{
    // Left: one sample of 1.0 in silence. Right: a tiny constant that shows
    // the applied gain itself.
    const double fs = 48000.0;
    const size_t length = 48000;
    // Far below the target, so the probe never asks for reduction itself; dividing the right
    // output by it gives the gain.
    const double probe = 1.0e-3;
    std::vector<double> left (length, 0.0), right (length, probe);
    left[0] = 1.0;

    TruePeakLimiter limiter;
    limiter.prepare (fs);
    limiter.target = 0.5;
    limiter.process (left.data(), right.data(), (int) length);

    // The peak at index 0 leaves at index 72 with a gain near 0.5, the ratio of target to peak.
    // The whole signal is one block, so the reported reduction is the largest of the run and must
    // match the gain at that sample.
    EXPECT_NEAR (left[72], 0.503, 0.002);
    EXPECT_NEAR (limiter.gainReductionDb, -20.0 * std::log10 (right[72] / probe), 1.0e-9);

    double lowest = 1.0;
    // The search starts at 72 because earlier outputs are the delay line's zeros and would pass
    // for a gain of 0.
    for (size_t i = 72; i < length; ++i)
        lowest = std::min (lowest, right[i] / probe);
    EXPECT_DOUBLE_EQ (right[72] / probe, lowest); // already at its minimum when the peak leaves

    // At 48 kHz the gain must still be below 0.95 after 50 ms (2400 samples), above it after 100
    // ms and above 0.99 after 200 ms.
    EXPECT_GT (right[72 + 4800] / probe, 0.95);
    EXPECT_LT (right[72 + 2400] / probe, 0.95);
    EXPECT_GT (right[72 + 9600] / probe, 0.99);
}

TEST (TruePeakLimiter, OutputTruePeakStaysUnderTheCeilingForBandLimitedMaterial)
{
    // Material band-limited to 0.43 fs, driven up to +12 dBTP into a 0 dB and a
    // -1 dB ceiling; the output is measured with the 32x reference.
    const double fs = 48000.0;
    const size_t length = 24000;
    const ReferenceTruePeak reference;

    struct Material
    {
        const char* name;
        std::vector<double> left, right;
    };
    const auto burstMix = [&] (double f1, double f2)
    {
        auto a = bursts (f1, fs, 1.0, length, 2000, 1100);
        const auto b = bursts (f2, fs, 0.7, length, 700, 1900);
        for (size_t i = 0; i < length; ++i)
            a[i] += b[i];
        // Band-limiting comes after the mix, so the switching edges of both burst trains are
        // filtered too.
        return bandLimit (a);
    };
    const Material materials[] = {
        { "noise", bandLimit (noise (7, 1.0, length)), bandLimit (noise (8, 1.0, length)) },
        { "bursts", burstMix (997.0, 19500.0), burstMix (15000.0, 20500.0) },
        { "transients", bandLimit (clicks (9, length, 1500)), bandLimit (clicks (10, length, 1100)) },
    };

    for (const auto& material : materials)
    {
        // One peak for both channels keeps their balance; after scaling, the louder one sits
        // exactly at the drive level.
        const double inputPeak = std::max (reference.peak (material.left), reference.peak (material.right));
        for (const double driveDb : { 0.0, 6.0, 12.0 })
            for (const double ceilingDb : { 0.0, -1.0 })
            {
                SCOPED_TRACE (std::string (material.name) + " at +" + std::to_string ((int) driveDb) + " dBTP into " + std::to_string ((int) ceilingDb) + " dB");
                const double scale = std::pow (10.0, driveDb / 20.0) / inputPeak;
                auto left = material.left, right = material.right;
                for (size_t i = 0; i < length; ++i)
                {
                    left[i] *= scale;
                    right[i] *= scale;
                }

                TruePeakLimiter limiter;
                limiter.prepare (fs);
                const double ceiling = std::pow (10.0, ceilingDb / 20.0);
                // The factor 0.9886 puts the target about 0.1 dB below the ceiling, leaving room
                // for what the limiter's own peak estimate misses against the finer reference.
                limiter.target = ceiling * 0.9886;
                for (size_t position = 0; position < length; position += 256)
                    limiter.process (left.data() + position, right.data() + position, (int) std::min<size_t> (256, length - position));

                EXPECT_LE (decibels (reference.peak (left)), ceilingDb);
                EXPECT_LE (decibels (reference.peak (right)), ceilingDb);
            }
    }
}

TEST (TruePeakLimiter, LowLatencyModeCutsAnOverAtOnceAndReleasesWithTwentyMilliseconds)
{
    // Ceiling 0 dB: target 0.9886. A sample pair of peak 2.0 in a faint probe
    // is scaled at once by 0.9886 / 2 = 0.4943 (6.12 dB); afterwards the gain
    // returns as 1 - (1 - 0.4943) exp (-m / (20 ms fs)), m samples later.
    const double fs = 48000.0, probe = 1.0e-3, cut = 0.4943;
    // Sample 300 lies in the second block (256 to 511), so the reduction has to carry over a block
    // boundary while it releases.
    const int over = 300;
    // The right probe is negative, hence the sign change when the gain is read back from it.
    std::vector<double> left (9600, probe), right (9600, -probe);
    left[over] = -1.5;
    right[over] = 2.0;
    const auto input = right;

    TruePeakLimiter limiter;
    limiter.prepare (fs);
    limiter.target = 0.9886;
    std::vector<double> reported;
    for (int position = 0; position < 9600; position += 256)
    {
        limiter.processLowLatency (left.data() + position, right.data() + position, std::min (256, 9600 - position));
        reported.push_back (limiter.gainReductionDb);
    }

    // Input and output are compared at the same index: this mode adds no delay and leaves samples
    // before the over untouched.
    for (int i = 0; i < over; ++i)
        ASSERT_EQ (right[(size_t) i], input[(size_t) i]) << i;
    EXPECT_NEAR (right[over], 2.0 * cut, 1.0e-15);
    // The left sample is cut by the same 0.4943, although its own peak of 1.5 would have needed
    // less reduction.
    EXPECT_NEAR (left[over], -1.5 * cut, 1.0e-15);

    const auto gainAfter = [&] (int m) { return 1.0 - (1.0 - cut) * std::exp (-m / (0.02 * fs)); };
    for (const int m : { 1, 100, 960, 2880, 9000 })
        EXPECT_NEAR (-right[(size_t) (over + m)] / probe, gainAfter (m), 1.0e-12) << m;

    // Each block reports its largest reduction: none before the over, 6.12 dB
    // in its block, then that of the next block's first sample.
    EXPECT_EQ (reported[0], 0.0);
    EXPECT_NEAR (reported[1], 20.0 * std::log10 (2.0 / 0.9886), 1.0e-12);
    // The third block starts at sample 512, 212 after the over, where the gain is back to about
    // 0.594, a reduction of about 4.5 dB.
    EXPECT_NEAR (reported[2], -20.0 * std::log10 (gainAfter (512 - over)), 1.0e-9);
}

TEST (TruePeakLimiter, NonFiniteInputLeavesAsSilenceAndResetRestoresTheDelay)
{
    std::vector<double> left (400, 0.25), right (400, 0.25);
    left[10] = std::nan ("");
    right[20] = INFINITY;

    TruePeakLimiter limiter;
    limiter.prepare (48000.0);
    limiter.target = 0.9886;
    limiter.process (left.data(), right.data(), 400);
    // A NaN that got into the gain or the detectors would spread to later samples, so the whole
    // output is checked and not just the two bad positions.
    for (size_t i = 0; i < 400; ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
    // The bad samples went in at 10 and 20 and come out 72 later as exact zeros.
    EXPECT_EQ (left[82], 0.0);
    EXPECT_EQ (right[92], 0.0);

    limiter.reset();
    std::vector<double> probe (100, 0.5);
    limiter.process (probe.data(), probe.data(), 100);
    // Without a cleared delay line, the 0.25 of the earlier run would come out here.
    EXPECT_EQ (probe[71], 0.0);
    EXPECT_EQ (probe[72], 0.5);
    EXPECT_EQ (limiter.gainReductionDb, 0.0);
}
} // namespace
} // namespace torvel
