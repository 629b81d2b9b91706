/*
 * Feeds synthetic signals to a LevelMeter and checks its loudness, sample level, bar and true-peak
 * hold, partly against reference implementations and partly against values worked out by hand.
 * Each test prepares a fresh meter for its rate before the first process call, since the block
 * length and filters depend on that rate. Results are then read from the meter's atomics: a plain
 * load leaves a value in place, while exchanging in -200 starts a new measuring span. A reading of
 * -200 stands for nothing measured yet, and signals are passed as separate left and right buffers
 * of equal length.
 */
#include "metering/LevelMeter.h"

#include "../support/Ebur128Reference.h"
#include "../support/ReferenceTruePeak.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace torvel
{
namespace
{
using namespace torvel::test;

struct Stereo
{
    std::vector<double> left, right;
};

Stereo dualMono (std::vector<double> x)
{
    return { x, x };
}

/** The published loudness is a float: beyond 1e-6 LU it may differ from the
    exact value by half a float step. */
double floatTolerance (double value)
{
    // The step is taken on the magnitude, so negative loudness gives the same tolerance as
    // positive. At -23 neighbouring floats lie about 1.9e-6 apart, which makes the result roughly
    // 1.95e-6.
    const auto f = (float) value;
    return 1.0e-6 + 0.5 * (double) (std::nextafter (std::abs (f), INFINITY) - std::abs (f));
}

// Holds a maker rather than samples, because the same material is generated anew for each rate and
// length.
struct LoudnessCase
{
    const char* name;
    std::function<Stereo (double fs, size_t length)> make;
};

const LoudnessCase loudnessCases[] = {
    { "sine 997 Hz", [] (double fs, size_t n) { return dualMono (sine (997.0, fs, 0.25, n)); } },
    { "sine 60 Hz", [] (double fs, size_t n) { return dualMono (sine (60.0, fs, 0.5, n)); } },
    { "sine 12 kHz", [] (double fs, size_t n) { return dualMono (sine (12000.0, fs, 0.1, n)); } },
    { "tone bursts", [] (double fs, size_t n) { return dualMono (bursts (3000.0, fs, 0.3, n, (size_t) (0.37 * fs), (size_t) (0.81 * fs))); } },
    { "noise", [] (double, size_t n) { return Stereo { noise (11, 0.3, n), noise (12, 0.1, n) }; } },
    { "mono noise", [] (double, size_t n) { return dualMono (noise (13, 0.2, n)); } },
};

// A reading is compared only once thirty blocks of 0.1 s, three seconds in all, have filled the
// short-term window. Both meters get identical slices, so they reach each block boundary together.
TEST (LevelMeter, ShortTermLoudnessMatchesTheReferenceAtEveryBlockFromTheThirtieth)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : loudnessCases)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string ((int) fs));
            const auto blockLength = (size_t) std::round (0.1 * fs);
            const auto signal = c.make (fs, 45 * blockLength);

            LevelMeter meter;
            meter.prepare (fs);
            ASSERT_EQ (meter.blockLength, (int) blockLength);
            Ebur128Reference reference ((unsigned long) fs, EBUR128_MODE_S);

            // Odd call sizes, cut at each block boundary so every block's value is seen.
            size_t position = 0, blocks = 0, compared = 0;
            while (position < signal.left.size())
            {
                const auto nextBoundary = (blocks + 1) * blockLength;
                // At 48 kHz a block of 4800 samples is fed as four calls of 997 and one of 812.
                // The cut at the boundary is what lets the position test below hit it exactly.
                const auto n = std::min ({ (size_t) 997, nextBoundary - position, signal.left.size() - position });
                meter.process (signal.left.data() + position, signal.right.data() + position, (int) n);
                reference.add (signal.left.data() + position, signal.right.data() + position, n);
                position += n;
                // The order of the two conditions matters: the block count goes up only when a
                // boundary has been reached, and nextBoundary is derived from that count on the
                // next pass.
                if (position == nextBoundary && ++blocks >= 30)
                {
                    const double expected = reference.shortTerm();
                    ASSERT_NEAR (meter.lufs.load(), expected, floatTolerance (expected)) << "block " << blocks;
                    ++compared;
                }
            }
            // Blocks 30 to 45 inclusive make 16 comparisons; without this count the test could
            // pass having compared nothing.
            EXPECT_EQ (compared, 16u);
        }
}

TEST (LevelMeter, StereoSineAtMinus23DbfsReadsMinus23Lufs)
{
    const double fs = 48000.0;
    // The peak is about 0.0708, so each channel's mean square is about -26 dB; the power of two
    // equal channels adds up to 3 dB more, which gives -23.
    const auto x = sine (1000.0, fs, std::pow (10.0, -23.0 / 20.0), 40 * 4800);
    LevelMeter meter;
    meter.prepare (fs);
    meter.process (x.data(), x.data(), (int) x.size());
    EXPECT_NEAR (meter.lufs.load(), -23.0, 0.1);
}

// Silencing one channel halves the summed power, and 10 log10(0.5) is -3.01. All 31 blocks go in
// through one call, so the meter has to find the block boundaries inside it.
TEST (LevelMeter, FullScale997HzReadsZeroOnBothChannelsAndMinus3OnOne)
{
    const double fs = 48000.0;
    const auto x = sine (997.0, fs, 1.0, 31 * 4800);
    const std::vector<double> silence (x.size(), 0.0);

    LevelMeter both, one;
    both.prepare (fs);
    one.prepare (fs);
    both.process (x.data(), x.data(), (int) x.size());
    one.process (x.data(), silence.data(), (int) x.size());
    EXPECT_NEAR (both.lufs.load(), 0.0, 0.01);
    EXPECT_NEAR (one.lufs.load(), -3.01, 0.01);
}

TEST (LevelMeter, SilenceReadsNothing)
{
    const std::vector<double> silence (4800, 0.0);
    LevelMeter meter;
    meter.prepare (48000.0);
    // One sample short of the 4800-sample block; the next call completes it, and a finished block
    // of pure silence must still read -200.
    meter.process (silence.data(), silence.data(), 4799);
    EXPECT_EQ (meter.lufs.load(), -200.0f); // no complete block yet
    meter.process (silence.data(), silence.data(), 1);
    EXPECT_EQ (meter.lufs.load(), -200.0f);
    EXPECT_EQ (meter.level.load(), -200.0f);
    EXPECT_EQ (meter.bar.load(), -200.0f);
    EXPECT_EQ (meter.truePeak.load(), -200.0f);
}

// Linear sweep at half scale on both channels, with 2000-sample linear ramps at each end so that
// the edges add no click with content above the sweep.
Stereo fadedSweep (double from, double to, double fs, size_t length)
{
    std::vector<double> x (length);
    double phase = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double f = from + (to - from) * (double) i / (double) length;
        const double fade = std::min (1.0, (double) std::min (i, length - 1 - i) / 2000.0);
        x[i] = 0.5 * fade * std::sin (phase);
        // Phase is accumulated step by step. Computing it as f times i would make the actual
        // frequency run ahead: a sweep from 100 to 12000 Hz would end near 23900 Hz.
        phase += 2.0 * std::numbers::pi * f / fs;
    }
    return dualMono (x);
}

TEST (LevelMeter, TruePeakFollowsTheReferenceBlockByBlock)
{
    // Per 0.25 s call, the bar (larger of sample and true peak) against the
    // library's true peak of the same samples. The library interpolates 4x
    // without refinement, so it is itself only within about 0.1 dB up to a
    // quarter of the rate: the band-limited material stays below that.
    struct Material
    {
        const char* name;
        double tolerance;
        Stereo signal;
    };
    const double fs = 48000.0;
    const size_t length = 48000 * 6;
    const Material materials[] = {
        { "pink noise", 0.15, { pinkNoise (21, 0.5, length), pinkNoise (22, 0.5, length) } },
        { "clicks", 0.15, dualMono (clicks (23, length, 3000)) },
        { "band-limited noise", 0.1, { bandLimit (noise (24, 0.5, length), 0.24), bandLimit (noise (25, 0.5, length), 0.24) } },
        { "band-limited clicks", 0.1, dualMono (bandLimit (clicks (26, length, 3000), 0.24)) },
        { "sweep to 12 kHz", 0.1, fadedSweep (100.0, 12000.0, fs, length) },
    };

    for (const auto& material : materials)
    {
        SCOPED_TRACE (material.name);
        LevelMeter meter;
        meter.prepare (fs);
        Ebur128Reference reference ((unsigned long) fs, EBUR128_MODE_TRUE_PEAK);

        for (size_t position = 0; position < length; position += 12000)
        {
            meter.process (material.signal.left.data() + position, material.signal.right.data() + position, 12000);
            reference.add (material.signal.left.data() + position, material.signal.right.data() + position, 12000);
            // Exchanging the bar for -200 confines the next reading to the next 12000 samples. The
            // hold is left alone, so it can be compared with the peak of the whole signal after
            // the loop.
            EXPECT_NEAR (meter.bar.exchange (-200.0f), reference.lastTruePeakDb(), material.tolerance) << "at " << position;
        }
        EXPECT_NEAR (meter.truePeak.load(), reference.truePeakDb(), material.tolerance);
    }
}

// Phases are chosen so that samples miss the crest by a known amount. At fs/4 and 45 degrees they
// sit at 0.707 of the amplitude, so a -6 dB tone has samples near -9; with amplitude sqrt(2) the
// samples touch 1.0 and the true peak is 3.01 dB.
TEST (LevelMeter, SynthesisedTruePeakSignalsReadTheirPeak)
{
    struct Case
    {
        const char* name;
        double cyclesPerSample, phaseDegrees, amplitude, expectedDb;
    };
    const double minus6 = std::pow (10.0, -6.0 / 20.0);
    const Case cases[] = {
        { "fs/4 at 0 degrees", 0.25, 0.0, minus6, -6.0 },
        { "fs/4 at 45 degrees", 0.25, 45.0, minus6, -6.0 },
        { "fs/6 at 60 degrees", 1.0 / 6.0, 60.0, minus6, -6.0 },
        { "fs/8 at 67.5 degrees", 0.125, 67.5, minus6, -6.0 },
        { "fs/4 at 45 degrees, samples at 0 dBFS", 0.25, 45.0, std::sqrt (2.0), 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const size_t length = 48000;
        const size_t fade = 4800;
        std::vector<double> x (length);
        for (size_t i = 0; i < length; ++i)
        {
            // The raised cosine goes from 0 through 0.5 at sample 2400 to 1 at 4800. An abrupt
            // start could overshoot in the interpolation, and the hold would keep that overshoot
            // to the end.
            const double ramp = i < fade ? 0.5 - 0.5 * std::cos (std::numbers::pi * (double) i / fade) : 1.0;
            x[i] = ramp * c.amplitude * std::sin (2.0 * std::numbers::pi * c.cyclesPerSample * (double) i + c.phaseDegrees * std::numbers::pi / 180.0);
        }

        LevelMeter meter;
        meter.prepare (48000.0);
        // 48000 is not a multiple of 256, so the last call carries only 128 samples.
        for (size_t position = 0; position < length; position += 256)
            meter.process (x.data() + position, x.data() + position, (int) std::min<size_t> (256, length - position));
        EXPECT_LE (meter.truePeak.load(), c.expectedDb + 0.2);
        EXPECT_GE (meter.truePeak.load(), c.expectedDb - 0.4);
    }
}

TEST (LevelMeter, InterSamplePeakShowsInBarAndHoldButNotInLevel)
{
    const auto x = sine (12000.0, 48000.0, 1.0, 4800, std::numbers::pi / 4.0); // samples at +-0.707
    LevelMeter meter;
    meter.prepare (48000.0);
    meter.process (x.data(), x.data(), (int) x.size());
    EXPECT_NEAR (meter.level.load(), -3.01, 0.01);
    EXPECT_NEAR (meter.bar.load(), 0.0, 0.15);
    // After one call on a fresh meter, hold and bar cover the same samples, so they must be the
    // same float, not merely close.
    EXPECT_EQ (meter.truePeak.load(), meter.bar.load());
}

TEST (LevelMeter, HoldOnlyRisesUntilAResetRequestClearsItAtTheNextProcess)
{
    LevelMeter meter;
    meter.prepare (48000.0);
    const auto loud = sine (1000.0, 48000.0, 0.5, 480);
    const auto quiet = sine (1000.0, 48000.0, 0.05, 480);
    const std::vector<double> silence (480, 0.0);

    meter.process (loud.data(), loud.data(), 480);
    const float held = meter.truePeak.load();
    EXPECT_NEAR (held, -6.02, 0.05);

    meter.process (quiet.data(), quiet.data(), 480);
    // Besides showing that the hold does not fall, these zeros follow the tone out of the
    // interpolation history, so that the reading after the reset can be exactly -200.
    meter.process (silence.data(), silence.data(), 480);
    EXPECT_EQ (meter.truePeak.load(), held);
    EXPECT_NEAR (meter.level.exchange (-200.0f), held, 0.05); // level keeps the loudest call until read

    // The reader's clear: flag, then -200. It takes effect at the next process.
    meter.resetRequested.store (true);
    meter.truePeak.store (-200.0f);
    meter.process (silence.data(), silence.data(), 480);
    EXPECT_EQ (meter.truePeak.load(), -200.0f);
    EXPECT_FALSE (meter.resetRequested.load());
    // With the flag now cleared, a second silent call shows that the old peak does not come back
    // from the meter's own state.
    meter.process (silence.data(), silence.data(), 480);
    EXPECT_EQ (meter.truePeak.load(), -200.0f);

    meter.process (quiet.data(), quiet.data(), 480);
    EXPECT_NEAR (meter.truePeak.load(), -26.02, 0.05);
}

TEST (LevelMeter, LoudnessStaysDefinedAtAnyPositiveRate)
{
    // Below about 3.4 kHz the uncapped shelf design would be unstable.
    for (const double fs : { 4.0, 100.0, 1000.0, 3000.0, 3400.0 })
    {
        SCOPED_TRACE (fs);
        LevelMeter meter;
        meter.prepare (fs);
        // At 4 Hz a tenth of a second rounds to 0 samples, so the length is held at a minimum of
        // 1.
        EXPECT_EQ (meter.blockLength, std::max (1, (int) std::round (0.1 * fs)));

        // The tone stays below half the rate at every fs. The length covers at least 100 blocks:
        // 200 blocks of one sample at 4 Hz, 34000 samples in blocks of 340 at 3400 Hz.
        const auto x = sine (0.23 * fs, fs, 0.5, (size_t) std::max (200.0, 10.0 * fs));
        for (const double v : x)
        {
            meter.process (&v, &v, 1);
            // Checked after every single sample, so a growing filter state is caught where it
            // starts rather than only in the final loudness.
            ASSERT_TRUE (std::isfinite (meter.highPassLeft.s1) && std::abs (meter.highPassLeft.s1) < 100.0);
        }
        // Near the top of a tiny band the capped high-pass takes most of the
        // level away, but the reading stays a finite value, never stuck at -200.
        EXPECT_GT (meter.lufs.load(), -150.0f);
        // Together the two bounds also reject NaN, which fails both comparisons.
        EXPECT_LT (meter.lufs.load(), 10.0f);
    }
}
} // namespace
} // namespace torvel
