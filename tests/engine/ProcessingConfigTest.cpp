/*
 * Checks how the user's settings and the base rate become the configuration the engine runs. The
 * requested oversampling factor is kept up to 60 kHz, halved up to 120 kHz and quartered above
 * that, but never falls below 1; the switches are carried over.
 */
#include "ProcessingConfig.h"

#include <gtest/gtest.h>

namespace
{
TEST (ProcessingConfigRule, FollowsTheBaseRate)
{
    struct Case
    {
        int requested;
        double rate;
        int factor;
    };
    const Case cases[] = {
        { 1, 44100, 1 }, { 2, 44100, 2 }, { 4, 48000, 4 }, { 8, 44100, 8 },
        { 2, 96000, 1 }, { 4, 96000, 2 }, { 8, 96000, 4 },
        { 2, 192000, 1 }, { 4, 192000, 1 }, { 8, 192000, 2 },
        { 2, 60000, 2 }, { 8, 60000, 8 },    // exactly 60 kHz is still the lower band
        { 4, 120000, 2 }, { 8, 120000, 4 },  // exactly 120 kHz is still the middle band
        { 8, 60001, 4 }, { 8, 120001, 2 },
    };

    for (const auto& c : cases)
    {
        torvel::EngineSettings settings;
        settings.factor = c.requested;
        // Linear phase is requested in every case, so the check below shows it is dropped whenever
        // the factor ends at 1.
        settings.linearPhase = true;
        const auto config = torvel::ProcessingConfig::fromSettings (settings, c.rate);
        EXPECT_EQ (config.factor, c.factor) << c.requested << "x at " << c.rate;
        EXPECT_EQ (config.linearPhase, c.factor > 1) << c.requested << "x at " << c.rate;
    }
}

TEST (ProcessingConfigRule, CarriesTheSwitches)
{
    torvel::EngineSettings settings;
    settings.adda = true;
    settings.truePeak = false;
    settings.latencyLock = true;
    const auto config = torvel::ProcessingConfig::fromSettings (settings, 48000);
    EXPECT_TRUE (config.adda);
    EXPECT_FALSE (config.truePeakMode);
    EXPECT_TRUE (config.latencyLock);
    EXPECT_FALSE (config.linearPhase);
    EXPECT_EQ (config, config);
    EXPECT_FALSE (config == torvel::ProcessingConfig {});
}
} // namespace
