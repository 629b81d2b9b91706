/*
 * Runs the preamp as stage 6 of a real engine and checks the values it derives from its settings,
 * its level matching and its fade, plus the clip curve on its own. Most tests build a
 * StageHarness, change the settings or the stage's pending fields, run audio and read the stage's
 * state through chain().preamp. Settings written after construction are only picked up by the next
 * run or by prepare(), so that order matters.
 */
#include "StageHarness.h"
#include "stages/ClipCurve.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using torvel::test::StageHarness;
using torvel::test::StereoSignal;

namespace
{
TEST (PreampStage, VoiceAndVariantSetClipLevelKneeAndBias)
{
    struct Case { int voice, variant; bool smooth; double level, knee, bias; };
    // Each smooth pair differs in the knee alone: 0.585 becomes 0.99 and 0.075 becomes 0.135,
    // while level and bias stay put.
    const Case cases[] = {
        { 0, 1, false, 2.8183829312644537, 0.585, 0.16 },
        { 0, 1, true, 2.8183829312644537, 0.99, 0.16 },
        { 2, 3, false, 1.1220184543019633, 0.075, 0.09 },
        { 2, 3, true, 1.1220184543019633, 0.135, 0.09 },
        { 1, 2, false, 1.6788040181225603, 0.48, 0.46 },
    };
    for (const auto& c : cases)
    {
        StageHarness h (1, { 6 });
        auto& p = h.chain().preamp;
        p.pendingVoice = c.voice;
        p.pendingVariant = c.variant;
        p.pendingSmooth = c.smooth;
        // No audio runs here, so the values read below must come from reset() taking up the
        // pending fields.
        p.reset();
        EXPECT_NEAR (p.clipLevel, c.level, 1e-12) << c.voice << c.variant << c.smooth;
        EXPECT_NEAR (p.clipCurve.knee, c.knee, 1e-12) << c.voice << c.variant << c.smooth;
        EXPECT_NEAR (p.saturationCurve.b, c.bias, 1e-12) << c.voice << c.variant << c.smooth;
    }
}

TEST (PreampStage, CoresRunAtTheControlRateOfTheRunningRate)
{
    // Over a 48 kHz base the running rates are 48, 192 and 384 kHz, which these dividers bring to
    // 48, 96 and 96 kHz.
    for (const auto& [factor, divider] : { std::pair { 1, 1 }, { 4, 2 }, { 8, 4 } })
    {
        StageHarness h (factor, { 6 });
        EXPECT_EQ (h.chain().preamp.channels[0].inputCore.divider, divider);
        EXPECT_EQ (h.chain().preamp.channels[1].outputCore.divider, divider);
    }
}

TEST (PreampStage, ClipCurveKneeEndsAndAntiderivative)
{
    for (const double knee : { 0.075, 0.45, 0.99 })
    {
        torvel::ClipCurve c { knee };
        // With knee 0.45 the curve is still the identity at 0.55 and has reached 1 at 1.45.
        EXPECT_DOUBLE_EQ (c.clip (1.0 - knee), 1.0 - knee);
        EXPECT_DOUBLE_EQ (c.clip (1.0 + knee), 1.0);
        EXPECT_DOUBLE_EQ (c.clip (-3.0), -1.0);
        // The antiderivative's slope is the residual everywhere, through both knee ends.
        for (double z = -2.5; z <= 2.5; z += 0.0173)
        {
            const double h = 1e-6;
            // A central difference: its rounding error, near 1e-10 for this h, stays far below the
            // 1e-6 tolerance.
            const double slope = (c.antiderivative (z + h) - c.antiderivative (z - h)) / (2.0 * h);
            ASSERT_NEAR (slope, c.value (z), 1e-6) << knee << " at " << z;
        }
    }
}

// from must lie below x.size(); at the end itself the mean is 0 / 0.
double rms (const std::vector<double>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += x[i] * x[i];
    return std::sqrt (sum / (double) (x.size() - from));
}

std::vector<double> pinkAtRms (uint32_t seed, double targetRms, size_t length)
{
    auto x = torvel::test::pinkNoise (seed, 1.0, length);
    // Measured over the whole signal, so a shorter window of it can sit slightly off targetRms.
    const double scale = targetRms / rms (x, 0);
    for (auto& v : x)
        v *= scale;
    return x;
}

class PreampGainMatch : public ::testing::TestWithParam<int>
{
};

TEST_P (PreampGainMatch, HoldsPinkNoiseLevelForEveryVoiceVariantAndHeat)
{
    // The match compares the powers of the input and of the preamp's output
    // before its 4 Hz high-pass, so the sub-sonic part of the even-order
    // products counts in the match but not in the output: at full heat this
    // leaves up to about 0.2 dB; at half heat and below it stays within 0.1 dB.
    const int factor = GetParam();
    // Two seconds let the match settle; only the third is measured.
    const size_t length = 3 * 48000, window = 48000;
    const double target = std::pow (10.0, -18.0 / 20.0);
    const StereoSignal input { pinkAtRms (11, target, length), pinkAtRms (12, target, length) };
    // Adding the channels' RMS offsets input and output alike, so the difference in dB still reads
    // as gain.
    const double inputDb = 20.0 * std::log10 (rms (input.left, length - window) + rms (input.right, length - window));

    for (int voice = 0; voice < 3; ++voice)
        for (int variant = 0; variant < 4; ++variant)
            for (const double heat : { 0.0, 0.5, 1.0 })
            {
                StageHarness h (factor, { 6 }, heat);
                h.settings().voice = voice;
                h.settings().circuit[voice] = variant;
                // The constructor prepared the engine before voice and variant were set; preparing
                // again starts the run settled on them.
                h.prepare();
                const auto out = h.runEngine (input);
                const double outputDb = 20.0 * std::log10 (rms (out.left, length - window) + rms (out.right, length - window));
                EXPECT_NEAR (outputDb, inputDb, heat < 1.0 ? 0.1 : 0.2) << "x" << factor << " voice " << voice << " variant " << variant << " heat " << heat;
            }
}

INSTANTIATE_TEST_SUITE_P (Factors, PreampGainMatch, ::testing::Values (1, 4, 8));

TEST (PreampStage, GainMatchOffGlidesBackToUnityAndSilenceHoldsTheTarget)
{
    StageHarness h (1, { 6 }, 1.0);
    const StereoSignal noise { pinkAtRms (3, 0.3, 48000), pinkAtRms (4, 0.3, 48000) };
    h.runEngine (noise);

    // Once the input average has fallen below 1e-10 the target holds.
    const StereoSignal silence { std::vector<double> (48000), std::vector<double> (48000) };
    // The average must fall from about 0.09 to 1e-10, which takes several runs; the bound ends the
    // loop if it never gets there.
    for (int second = 0; second < 14 && h.chain().preamp.inputPower >= 1e-10; ++second)
        h.runEngine (silence);
    ASSERT_LT (h.chain().preamp.inputPower, 1e-10);
    const double held = h.chain().preamp.gainTarget;
    // A target already at 1 would let the glide back to unity pass without moving.
    EXPECT_GT (std::abs (held - 1.0), 0.01);
    h.runEngine (silence);
    EXPECT_EQ (h.chain().preamp.gainTarget, held);

    h.settings().gainMatch = false;
    // Running on without prepare() makes the gain travel to unity, where it must land exactly.
    for (int second = 0; second < 3; ++second)
        h.runEngine (silence);
    EXPECT_EQ (h.chain().preamp.gainMatchGain, 1.0);
}

TEST (PreampStage, StaysFadedInAtZeroHeat)
{
    StageHarness h (4, { 6 }, 0.0);
    EXPECT_EQ (h.chain().preamp.crossfade, 1.0);
    StereoSignal x { torvel::test::noise (5, 0.5, 4096), torvel::test::noise (6, 0.5, 4096) };
    // runStage overwrites x, so the comparison needs a copy.
    const auto input = x;
    h.runStage (6, x);
    EXPECT_EQ (h.chain().preamp.crossfade, 1.0);
    // Zero heat is not a bypass: the stage still alters the signal.
    EXPECT_NE (x.left, input.left);
}
} // namespace
