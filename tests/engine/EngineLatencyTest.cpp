/*
 * Pins the latency arithmetic that keeps the engine's paths aligned: the measured oversampler
 * delays, the search for a fractional alignment step, the limiter's look-ahead, and how they
 * combine in a prepared engine. The first three tests call the functions directly. The last writes
 * settings through the test access, calls prepareForRate and reads back the delays it chose.
 */
#include "DspEngineTestAccess.h"
#include "EngineLatency.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (EngineLatency, MinimumPhaseResamplerDelaysAreMeasured)
{
    EXPECT_EQ (torvel::measureOversamplerLatency (1, false), 0.0);
    EXPECT_NEAR (torvel::measureOversamplerLatency (2, false), 5.076, 0.001);
    EXPECT_NEAR (torvel::measureOversamplerLatency (4, false), 6.594, 0.001);
    EXPECT_NEAR (torvel::measureOversamplerLatency (8, false), 7.260, 0.001);
    // 195.75 is exact in binary, so equality can be asked here; the minimum-phase figures are
    // rounded to three decimals and need a tolerance.
    EXPECT_EQ (torvel::measureOversamplerLatency (8, true), 195.75);
}

TEST (EngineLatency, AlignmentSearchTakesTheFirstNearestWhole)
{
    EXPECT_EQ (torvel::alignmentSteps (14.076, 2), 0);
    EXPECT_EQ (torvel::alignmentSteps (17.576, 2), 1);
    // Each step adds 1/factor of a sample: at 8x, four steps take 9.51 to 10.01, nearer a whole
    // number than three (9.885) or five (10.135).
    EXPECT_EQ (torvel::alignmentSteps (9.51, 8), 4);
    EXPECT_EQ (torvel::alignmentSteps (10.0, 4), 0);
    EXPECT_EQ (torvel::alignmentSteps (10.5, 2), 1);
    EXPECT_EQ (torvel::alignmentSteps (10.25, 2), 0); // 10.25 and 10.75 tie: the first wins
}

TEST (EngineLatency, LimiterLookAheadFollowsTheRate)
{
    EXPECT_EQ (torvel::TruePeakLimiter::lookAheadFor (44100.0), 66);
    EXPECT_EQ (torvel::TruePeakLimiter::lookAheadFor (48000.0), 72);
    EXPECT_EQ (torvel::TruePeakLimiter::lookAheadFor (192000.0), 288);
    // The rates above all give about 1.5 ms, which would be 12 samples here; 31 shows that a lower
    // bound takes over.
    EXPECT_EQ (torvel::TruePeakLimiter::lookAheadFor (8000.0), 31);

    torvel::TruePeakLimiter limiter;
    limiter.prepare (8000.0);
    EXPECT_EQ (limiter.E, 4);
    EXPECT_EQ (limiter.F, 5);
    EXPECT_EQ (limiter.lookAhead(), 31);
}

TEST (EngineLatency, FractionAlignmentRoundsThePathToWholeSamples)
{
    struct Case
    {
        int factor;
        bool linear;
        bool adda;
        int expectedDelay;
    };
    // 48 kHz: 2x minimum phase 5.076 + 9 = 14.076 needs 0; with AD/DA 17.576 needs 1;
    // 8x 7.26 + 2.25 + 1 = 10.51 needs 4 (11.01); linear 2x with AD/DA 195.5 needs 1.
    const Case cases[] = { { 1, false, true, 0 }, { 2, false, false, 0 }, { 2, false, true, 1 }, { 8, false, true, 4 }, { 2, true, true, 1 } };

    for (const auto& c : cases)
    {
        auto engine = std::make_unique<torvel::DspEngine>();
        auto& settings = torvel::DspEngineTestAccess::settings (*engine);
        settings.factor = c.factor;
        settings.linearPhase = c.linear;
        settings.adda = c.adda;
        engine->prepareForRate (48000.0);
        const auto& fractionAlign = torvel::DspEngineTestAccess::fractionAlign (*engine);
        EXPECT_EQ (fractionAlign[0].delay, c.expectedDelay) << c.factor << c.linear << c.adda;
        EXPECT_EQ (fractionAlign[1].delay, c.expectedDelay);
        // The 18 is counted in running-rate samples: 9 base samples at 2x and 2.25 at 8x, the
        // middle terms of the sums above.
        EXPECT_EQ (torvel::DspEngineTestAccess::dryBlend (*engine).chainAlign[0].delay, c.factor > 1 ? 18 : 0);
    }
}
} // namespace
