/*
 * Runs a complete processor through the harness and checks that the output stage reaches the
 * meters, the samples handed back and the engine state behind them. A test sets parameters,
 * prepares, runs a generated signal, and only then reads the meters, because processing is what
 * feeds them. Expected figures are worked out from the input signal, so a change to a generator's
 * amplitude has to be carried into the checks.
 */
#include "DspEngineTestAccess.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace torvel::testing;

TEST (OutputStageWiring, InputMeterReadsAfterTheInputGainAndOutputMeterReadsWhatLeaves)
{
    // Bypassed: the host gets the input itself (delayed), while the input
    // meter still measures the processed path after the input gain.
    ProcessorHarness p;
    p.set ("input", 6.0f);
    p.set ("bypass", 1.0f);
    p.prepare();
    p.run (sine (9600, 1000.0, 0.1));

    // A sine peaking at 0.1 sits at -20 dB, so 6 dB of input gain puts this reading at -14 dB
    // while the bypassed output stays at -20 dB.
    EXPECT_NEAR (p->meterView().input().takeLevel(), -20.0 + 6.0, 0.05);
    EXPECT_NEAR (p->meterView().output().takeLevel(), -20.0, 0.05);
    EXPECT_NEAR (p->meterView().output().lufs(), -20.0, 0.1); // two channels of -23 LUFS each
}

TEST (OutputStageWiring, TruePeakLimiterHoldsTheCeilingAndReportsItsReduction)
{
    ProcessorHarness p;
    p.set ("adda", 1.0f);
    p.set ("adda_limit", 0.0f); // TRUE PEAK
    p.set ("adda_ceiling", -1.0f);
    p.set ("input", 12.0f);
    p.prepare();
    p->meterView().takeCeiling();

    // Noise up to 0.5 with 12 dB of gain peaks near 2.0, well over the ceiling of about 0.891, so
    // the limiter has to work throughout.
    const auto output = p.run (noise (24000, 0.5, 3));
    const double ceiling = std::pow (10.0, -1.0 / 20.0);
    double peak = 0.0;
    for (size_t i = 0; i < output.left.size(); ++i)
        peak = std::max ({ peak, std::abs (output.left[i]), std::abs (output.right[i]) });
    EXPECT_LE (peak, ceiling);
    EXPECT_GT (peak, ceiling * 0.8);
    // The ceiling clipper takes the samples to the ceiling; the limiter holds
    // the overshoot between them and its 0.9886 margin.
    EXPECT_GT (p->meterView().takeCeiling(), 1.0f);
    EXPECT_LE (p->meterView().output().truePeak(), -1.0f + 0.2f);
}

TEST (OutputStageWiring, SixteenBitsLeaveOnTheSixteenBitGrid)
{
    ProcessorHarness p;
    p.set ("adda", 1.0f);
    p.set ("adda_bits", 0.0f); // 16
    p.set ("adda_dither", 1.0f);
    p.prepare();
    const auto output = p.run<float> (sine (4800, 440.0, 0.3));
    for (size_t i = 0; i < output.left.size(); ++i)
    {
        // Scaling by a power of two is exact in double, so a sample on the grid gives a whole
        // number and plain equality is the right test.
        ASSERT_EQ (output.left[i] * 32768.0, std::round (output.left[i] * 32768.0)) << i;
        ASSERT_EQ (output.right[i] * 32768.0, std::round (output.right[i] * 32768.0)) << i;
    }
}
} // namespace

namespace
{
using namespace torvel::testing;

TEST (OutputStageWiring, SlamReductionsReachTheMetersAndNeedles)
{
    ProcessorHarness p;
    p.set ("adda", 1.0f);
    p.set ("slam_fet_thr", 0.0f); // -14 dBFS
    p.set ("input", 6.0f);
    p.prepare();
    p.run (sine (24000, 1000.0, 0.7));

    const auto m = p->meterView();
    const auto& slam = torvel::DspEngineTestAccess::adda (p->engine).slam;
    EXPECT_NEAR (m.elop(), (float) slam.elopReduction, 1e-6f);
    EXPECT_NEAR (m.fet(), (float) slam.fetReduction, 1e-6f);
    EXPECT_GT (m.elop(), 3.0f);
    EXPECT_GT (m.fet(), 3.0f);
    EXPECT_GT (m.elopNeedle(), 3.0f);
    EXPECT_GT (m.fetNeedle(), 3.0f);

    // The switch is made without preparing again, and m is read once more afterwards, so it has to
    // follow the live values.
    p.set ("slam_on", 0.0f);
    p.run (sine (4800, 1000.0, 0.7));
    EXPECT_EQ (m.elop(), 0.0f);
    EXPECT_EQ (m.fet(), 0.0f);
}
} // namespace
