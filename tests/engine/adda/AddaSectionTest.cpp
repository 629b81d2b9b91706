/*
 * Runs the AD/DA section's stages as a chain, outside the engine's full block loop, to check its
 * total delay and its click-free switching. preparedEngine builds an engine with the section on,
 * and runSection then sends a stereo signal through the stages in place. Settings changed between
 * two runSection calls reach the stages through updateParameters, so fades started by a change
 * play out in the second call.
 */
#include "DspEngineTestAccess.h"
#include "EngineLatency.h"

#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using torvel::DspEngine;
using torvel::DspEngineTestAccess;

// adjust runs before prepareForRate, so what it sets is part of the prepared state and not a
// change made while running. It may be null.
std::unique_ptr<DspEngine> preparedEngine (double baseRate, int factor, void (*adjust) (torvel::EngineSettings&) = nullptr)
{
    auto engine = std::make_unique<DspEngine>();
    auto& settings = DspEngineTestAccess::settings (*engine);
    settings.adda = true;
    settings.factor = factor;
    if (adjust != nullptr)
        adjust (settings);
    engine->prepareForRate (baseRate);
    return engine;
}

/** The running-rate stages of the AD/DA section, in the block loop's order. */
void runSection (DspEngine& e, std::vector<double>& left, std::vector<double>& right)
{
    // Parameters are refreshed once per block of at most 256 samples, so the stages see a changed
    // setting at the next block's start.
    for (size_t k = 0; k < left.size(); k += 256)
    {
        const int n = (int) std::min<size_t> (256, left.size() - k);
        double* l = left.data() + k;
        double* r = right.data() + k;
        DspEngineTestAccess::updateParameters (e);
        auto& adda = DspEngineTestAccess::adda (e);
        DspEngineTestAccess::bassShelf (e).process (l, r, n);
        adda.widthMono.process (l, r, n);
        adda.converterDrive.process (l, r, n);
        adda.softSaturation.process (l, r, n);
        adda.slam.process (l, r, n);
        adda.clipper.process (l, r, n);
    }
}

TEST (AddaSection, DelaysBySevenRunningRateSamplesOrEightFromOneHundredFiftyKilohertz)
{
    // A tiny impulse keeps every stage in its linear region: the centroid of
    // the response is the section's delay at low frequencies.
    const struct { double baseRate; int factor; double delay; } cases[] = {
        { 48000.0, 1, 7.0 }, { 44100.0, 2, 7.0 }, { 48000.0, 2, 7.0 }, { 48000.0, 4, 8.0 }, { 44100.0, 8, 8.0 },
    };
    for (const auto& c : cases)
    {
        auto engine = preparedEngine (c.baseRate, c.factor, [] (torvel::EngineSettings& s) { s.addaSat = 1; s.widthOn = true; });
        std::vector<double> left (8192, 0.0), right (8192, 0.0);
        left[0] = right[0] = 1e-6;
        runSection (*engine, left, right);

        double sum = 0.0, moment = 0.0;
        for (size_t i = 0; i < left.size(); ++i)
        {
            sum += left[i];
            // The centroid is the sum of i times h[i] over the sum of h[i]; a pure delay of seven
            // gives 7e-6 / 1e-6 = 7.
            moment += (double) i * left[i];
        }
        // A factor reduced for the base rate would change the running rate, and the expected delay
        // would then belong to another case.
        ASSERT_EQ (engine->configuration().factor, c.factor);
        EXPECT_NEAR (moment / sum, c.delay, 1e-3) << c.baseRate << " x " << c.factor;
        // addaSectionDelay answers in base-rate samples: 7 at 2x is 3.5, and 8 at 8x is 1.
        EXPECT_EQ (c.delay / c.factor, torvel::addaSectionDelay (c.factor, c.baseRate));
    }
}

TEST (AddaSection, EverySwitchFadesWithoutAStep)
{
    // A 50 Hz tone at half scale moves by at most 0.0033 per sample; a switch
    // that jumped between paths would step far further.
    using Change = void (*) (torvel::EngineSettings&);
    const Change changes[] = {
        [] (torvel::EngineSettings& s) { s.shelf = true; },
        [] (torvel::EngineSettings& s) { s.widthOn = true; s.width = 2.0; },
        [] (torvel::EngineSettings& s) { s.monoOn = true; s.monoHz = 300.0; },
        [] (torvel::EngineSettings& s) { s.addaCapture = false; },
        [] (torvel::EngineSettings& s) { s.addaMode = 1; s.addaDrive = 1.0; },
        [] (torvel::EngineSettings& s) { s.addaSat = 2; },
        [] (torvel::EngineSettings& s) { s.slamOn = false; },
        [] (torvel::EngineSettings& s) { s.fetMode = 3; s.fetThr = 0; },
        [] (torvel::EngineSettings& s) { s.ceiling = -12.0; },
    };
    for (size_t k = 0; k < std::size (changes); ++k)
    {
        // Each change gets a fresh engine, so no earlier switch or unfinished fade leaks into its
        // result.
        auto engine = preparedEngine (48000.0, 1, [] (torvel::EngineSettings& s) { s.addaSat = 1; });
        auto left = torvel::test::sine (50.0, 48000.0, 0.5, 48000);
        // The right channel's phase offset gives the tone a side component; with equal channels
        // the width and mono changes would have nothing to act on.
        auto right = torvel::test::sine (50.0, 48000.0, 0.5, 48000, 1.0);
        std::vector<double> firstLeft (left.begin(), left.begin() + 24000), firstRight (right.begin(), right.begin() + 24000);
        std::vector<double> lastLeft (left.begin() + 24000, left.end()), lastRight (right.begin() + 24000, right.end());
        runSection (*engine, firstLeft, firstRight);
        changes[k] (DspEngineTestAccess::settings (*engine));
        runSection (*engine, lastLeft, lastRight);

        double worst = 0.0;
        // The halves are joined again so that a jump exactly at the switch, between samples 23999
        // and 24000, is measured too.
        firstLeft.insert (firstLeft.end(), lastLeft.begin(), lastLeft.end());
        firstRight.insert (firstRight.end(), lastRight.begin(), lastRight.end());
        // The first quarter second is skipped, which leaves out the start-up from empty filter
        // state.
        for (size_t i = 12000; i < firstLeft.size(); ++i)
            worst = std::max ({ worst, std::abs (firstLeft[i] - firstLeft[i - 1]), std::abs (firstRight[i] - firstRight[i - 1]) });
        EXPECT_LT (worst, 0.006) << "change " << k;
    }
}
} // namespace
