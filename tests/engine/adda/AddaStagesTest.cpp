/*
 * Tests the AD/DA stages one at a time at a fixed 48 kHz. Fields are set before prepare when a
 * test needs them in force from the first sample, and after it when the glide or fade itself is
 * under test. Signals pass through runStage in place; linear behaviour is read from impulse
 * responses, and exact bypass or allpass behaviour from equality with a saved input or a separate
 * reference filter.
 */
#include "adda/BassShelf.h"
#include "adda/CeilingClipper.h"
#include "adda/ConverterDrive.h"
#include "adda/SoftSaturation.h"
#include "adda/WidthMonoStage.h"

#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace torvel;
using torvel::test::magnitudeAt;
using torvel::test::toDb;

constexpr double fs = 48000.0;

// Overwrites both vectors in blocks, with a shorter last one if needed. The block length matters
// for stages that update their parameters once per call.
template <typename Stage>
void runStage (Stage& stage, std::vector<double>& left, std::vector<double>& right, int block = 256)
{
    for (size_t k = 0; k < left.size(); k += (size_t) block)
        stage.process (left.data() + k, right.data() + k, (int) std::min<size_t> ((size_t) block, left.size() - k));
}

// A unit impulse has magnitude 1 at every frequency, so the output's magnitude is the stage's gain
// directly.
std::vector<double> impulse (size_t length)
{
    std::vector<double> x (length, 0.0);
    x[0] = 1.0;
    return x;
}

TEST (BassShelf, LiftsTwoDecibelsBelowAndOneAtItsCorner)
{
    BassShelf shelf;
    // Set before prepare so that the shelf is fully in from sample 0, where all of the impulse's
    // energy lies; a fade-in would scale the measured gain.
    shelf.on = true;
    shelf.prepare (fs);
    auto left = impulse (96000), right = impulse (96000);
    runStage (shelf, left, right);

    EXPECT_NEAR (toDb (magnitudeAt (left, 20.0 / fs)), 2.0, 0.01);
    EXPECT_NEAR (toDb (magnitudeAt (left, 120.0 / fs)), 1.0, 0.01);
    EXPECT_NEAR (toDb (magnitudeAt (left, 5000.0 / fs)), 0.0, 0.01);
}

TEST (BassShelf, OffAndFadedOutLeavesTheSignalUntouched)
{
    BassShelf shelf;
    shelf.prepare (fs);
    auto left = test::noise (1, 1.0, 2000), right = test::noise (2, 1.0, 2000);
    const auto in = left;
    runStage (shelf, left, right);
    EXPECT_EQ (left, in);
}

// Sets every field before prepare, so the crossover starts at 120 Hz and a later target change
// begins a glide from there.
struct Mono
{
    WidthMonoStage stage;

    Mono (bool monoOn, bool widthOn, double width)
    {
        stage.monoOn = monoOn;
        stage.widthOn = widthOn;
        stage.width = width;
        stage.monoTargetFrequency = 120.0;
        stage.prepare (fs);
    }
};

TEST (WidthMonoStage, MonoMakerRemovesLowSideAndKeepsTheMidFlat)
{
    Mono side (true, false, 1.0);
    // The right channel becomes the negated left, so the mid is zero and whatever comes out is
    // leftover side.
    auto left = test::sine (30.0, fs, 0.5, 96000);
    auto right = left;
    for (auto& v : right)
        v = -v;
    runStage (side.stage, left, right);
    double peak = 0.0;
    // The first second is left out so that the filters' start-up does not count towards the peak.
    for (size_t i = 48000; i < left.size(); ++i)
        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
    EXPECT_LT (toDb (peak / 0.5), -45.0);

    // Mid only: the Linkwitz-Riley sum is an allpass.
    Mono mid (true, false, 1.0);
    // Equal channels have no side, so this measures the mid path alone.
    auto l = impulse (16384), r = impulse (16384);
    runStage (mid.stage, l, r);
    for (const double f : { 20.0, 60.0, 120.0, 240.0, 1000.0, 15000.0 })
        EXPECT_NEAR (toDb (magnitudeAt (l, f / fs)), 0.0, 1e-6) << f;
}

TEST (WidthMonoStage, WidthTwoDoublesTheSideWithoutFiltering)
{
    Mono wide (false, true, 2.0);
    auto left = test::noise (5, 0.5, 1000), right = test::noise (6, 0.5, 1000);
    const auto inLeft = left, inRight = right;
    runStage (wide.stage, left, right);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Example: left 1 and right 0 give m = s = 0.5, so width 2 yields 1.5 and -0.5.
        const double m = (inLeft[i] + inRight[i]) * 0.5, s = (inLeft[i] - inRight[i]) * 0.5;
        ASSERT_NEAR (left[i], m + 2.0 * s, 1e-15);
        ASSERT_NEAR (right[i], m - 2.0 * s, 1e-15);
    }
}

TEST (WidthMonoStage, CrossoverGlidesOneFifthPerCallAndLandsExactly)
{
    Mono glide (true, false, 1.0);
    glide.stage.monoTargetFrequency = 500.0;
    double left = 0.0, right = 0.0;
    // A one-sample call still moves the crossover a full fifth of the way, to 196 Hz: the glide
    // counts calls, not samples.
    glide.stage.process (&left, &right, 1);
    EXPECT_DOUBLE_EQ (glide.stage.designFrequency, 120.0 + 0.2 * 380.0);
    for (int k = 0; k < 40; ++k)
        glide.stage.process (&left, &right, 1);
    // After 41 calls a pure one-fifth glide would still be about 0.04 Hz short, so exact equality
    // requires a final snap to the target.
    EXPECT_EQ (glide.stage.designFrequency, 500.0);
}

TEST (CeilingClipper, BelowSevenTenthsOfTheCeilingOnlyTheHalfSampleAllpass)
{
    CeilingClipper clipper;
    clipper.storedCeiling = std::pow (10.0, -0.1 / 20.0);
    clipper.prepare (fs);
    // 0.69 sits just under the 0.7 where the knee begins, so the clipper may add nothing to the
    // allpass.
    auto left = test::sine (1000.0, fs, 0.69 * clipper.storedCeiling, 4800);
    auto right = test::noise (3, 0.69 * clipper.storedCeiling, 4800);
    // The allpass carries state from sample to sample, so each channel needs its own reference.
    HalfSampleAllpass refLeft, refRight;
    std::vector<double> expectLeft, expectRight;
    for (size_t i = 0; i < left.size(); ++i)
    {
        expectLeft.push_back (refLeft.process (left[i]));
        expectRight.push_back (refRight.process (right[i]));
    }
    runStage (clipper, left, right);
    EXPECT_EQ (left, expectLeft);
    EXPECT_EQ (right, expectRight);
}

TEST (CeilingClipper, LoudInputSettlesOnTheCeiling)
{
    CeilingClipper clipper;
    clipper.storedCeiling = 0.5;
    clipper.prepare (fs);
    // A constant input held for 200 samples lets the allpass settle, so the last sample shows the
    // static curve.
    std::vector<double> left (200, 3.0), right (200, -0.66);
    runStage (clipper, left, right);
    EXPECT_NEAR (left.back(), 0.5, 1e-12);
    EXPECT_NEAR (right.back(), -0.5, 1e-12); // 1.32 times the ceiling: past the knee
}

TEST (SoftSaturation, OffIsTheHalfSampleAllpassAndAModeChangeFadesThroughIt)
{
    SoftSaturation sat;
    sat.prepare (fs);
    auto left = test::sine (440.0, fs, 0.9, 4800), right = left;
    HalfSampleAllpass reference;
    std::vector<double> expected;
    for (const double v : left)
        expected.push_back (reference.process (v));
    runStage (sat, left, right);
    EXPECT_EQ (left, expected);

    // +3 dB -> +6 dB: 20 ms down to the allpassed dry, switch, 20 ms back up.
    sat.pendingMode = 1;
    sat.prepare (fs);
    // Before prepare the pending mode is adopted at once; set after it, as here, it has to wait
    // for the fade.
    sat.pendingMode = 2;
    std::vector<double> l, r;
    double smallest = 1.0;
    // Ten blocks are 2560 samples, about 53 ms, enough for the 40 ms of both fades.
    for (int block = 0; block < 10; ++block)
    {
        l.assign (256, 0.1);
        r.assign (256, 0.1);
        runStage (sat, l, r);
        // The crossfade is read only after each call, so it must be exactly 0 at the end of some
        // block, not just inside one.
        smallest = std::min (smallest, sat.crossfade);
    }
    EXPECT_EQ (smallest, 0.0);
    EXPECT_EQ (sat.mode, 2);
    EXPECT_EQ (sat.crossfade, 1.0);
    // The factor is 10^(6/20), so 0.1 comes out as about 0.19953.
    EXPECT_NEAR (l.back(), 0.1 * 1.9952623149688797, 1e-12); // linear below the threshold
}

TEST (SoftSaturation, AntiderivativeMatchesTheCurve)
{
    SoftSaturation sat;
    sat.pendingMode = 2;
    sat.prepare (fs);
    for (const double x : { -1.7, -0.3, 0.26, 0.8, 2.5 })
    {
        const double h = 1e-6;
        // A central difference of the integral must give back the residual; a mismatch would make
        // antialiasing by divided differences follow another curve.
        const double slope = (SoftSaturation::residualIntegral (sat.curve, x + h) - SoftSaturation::residualIntegral (sat.curve, x - h)) / (2 * h);
        EXPECT_NEAR (slope, SoftSaturation::residual (sat.curve, x), 1e-8) << x;
    }
}

TEST (ConverterDrive, ZeroDrivePassesUntouchedAndHoldsItsState)
{
    ConverterDrive drive;
    drive.driveAmount = 0.0;
    drive.prepare (fs);
    auto left = test::noise (7, 0.8, 2000), right = test::noise (8, 0.8, 2000);
    const auto in = left;
    runStage (drive, left, right);
    EXPECT_EQ (left, in);
    // Noise has run through the stage, so a zero here means the bypassed path did not advance the
    // filter memory.
    EXPECT_EQ (drive.channels[0].hfX1, 0.0);

    // No second prepare: the running stage has to pick up the new amount by itself.
    drive.driveAmount = 1.0;
    runStage (drive, left, right);
    EXPECT_NE (left, in);
}
} // namespace
