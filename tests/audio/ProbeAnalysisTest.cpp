// The probe's own arithmetic: a fault here would make the end-to-end audio
// test pass or fail for the wrong reason.
#include "ProbeAnalysis.h"

#include <gtest/gtest.h>

namespace
{
using namespace torvel::probe;

// Noise as a program would return it `delay` frames late, recorded in
// 128-frame cycles from JACK frame `start` on.
Recording delayedNoise (int delay, std::uint32_t start, int cycles)
{
    Recording recording;
    recording.cycleLength = 128;

    for (int cycle = 0; cycle < cycles; ++cycle)
        recording.cycleFrames.push_back (start + static_cast<std::uint32_t> (cycle) * 128u);

    for (std::size_t i = 0; i < static_cast<std::size_t> (cycles) * 128u; ++i)
        for (int channel = 0; channel < 2; ++channel)
            recording.channels[static_cast<std::size_t> (channel)].push_back (
                signalSample (SignalKind::noise, channel, recording.frameAt (i) - static_cast<std::uint32_t> (delay), 48000));

    return recording;
}

TEST (ProbeAnalysis, FindsTheExactDelayOfNoise)
{
    for (const int delay : { 0, 11, 85, 4000 })
    {
        const auto match = findDelay (delayedNoise (delay, 96000, 40), SignalKind::noise, 48000);
        ASSERT_TRUE (match.has_value()) << delay;
        EXPECT_EQ (match->delay, delay);
        EXPECT_EQ (match->matched, 1.0) << delay;
    }
}

TEST (ProbeAnalysis, ABrokenCycleCostsItsOwnFramesOnly)
{
    // The recorder ran late once and read the next cycle's frame time.
    auto recording = delayedNoise (85, 96000, 40);
    recording.cycleFrames[10] += 128;

    const auto match = findDelay (recording, SignalKind::noise, 48000);
    ASSERT_TRUE (match.has_value());
    EXPECT_EQ (match->delay, 85);
    EXPECT_DOUBLE_EQ (match->matched, 39.0 / 40.0);
}

TEST (ProbeAnalysis, OutputThatIsNotThePlayedNoiseHasNoDelay)
{
    auto recording = delayedNoise (85, 96000, 4);

    for (auto& channel : recording.channels)
        for (auto& sample : channel)
            sample *= 0.5f; // any gain at all breaks bit-for-bit equality

    EXPECT_FALSE (findDelay (recording, SignalKind::noise, 48000).has_value());
    EXPECT_FALSE (findDelay (delayedNoise (200, 96000, 4), SignalKind::noise, 100).has_value());
}

TEST (ProbeAnalysis, LevelOfASteadyToneIgnoresAFewDamagedBlocks)
{
    std::vector<float> left;

    for (std::uint32_t frame = 0; frame < 48000; ++frame)
        left.push_back (signalSample (SignalKind::tone, 0, frame, 48000));

    EXPECT_NEAR (peakDb (left), -12.0, 1e-4);
    left[5000] = 0.9f; // one click
    EXPECT_NEAR (medianBlockPeakDb (left, 960), -12.0, 1e-4);
    EXPECT_EQ (medianBlockPeakDb (left, 96000), -200.0);
}

TEST (ProbeAnalysis, ShareOfPeriod)
{
    std::vector<double> micros (100, 100.0);
    micros[42] = 2000.0;
    const auto share = shareOfPeriod (micros, 1000.0);
    EXPECT_NEAR (share.mean, (99 * 100.0 + 2000.0) / 100.0 / 1000.0, 1e-12);
    EXPECT_DOUBLE_EQ (share.p99, 0.1);
    EXPECT_DOUBLE_EQ (share.max, 2.0);
}
} // namespace
