// Every build of the preamp's Stereo loop this machine runs (its four
// transformer cores in one AVX2 vector, or as two SSE2 pairs) gives the
// baseline build's bits, and hands back the state the baseline would.

#include "StageHarness.h"
#include "stages/PreampKernels.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using torvel::PreampStage;
using torvel::test::StageHarness;
using torvel::test::StereoSignal;

struct Case
{
    double runningRate;
    int voice, variant;
    bool smooth;
    double level; // peak of the input noise
};

// The core's control-rate divider is 1, 2 and 4 at 48, 192 and 384 kHz, where
// the input and output cores count alike; at 264.6 kHz it is 3 and at
// 1.536 MHz 17, which a 16-sample stretch is no multiple of, so the output
// cores' count differs from the input cores' and each half moves on its own.
const Case cases[] = {
    { 48000.0, 1, 2, true, 1.5 },  { 192000.0, 0, 0, false, 0.5 }, { 384000.0, 2, 3, false, 3.0 },
    { 264600.0, 1, 1, true, 0.8 }, { 1536000.0, 0, 3, false, 2.0 },
};

std::string describe (const Case& c)
{
    return std::to_string ((int) c.runningRate) + " Hz voice " + std::to_string (c.voice) + " variant "
           + std::to_string (c.variant) + (c.smooth ? " smooth" : "");
}

PreampStage preparedStage (const Case& c)
{
    StageHarness h (4, { 6 });
    auto p = h.chain().preamp;
    p.pendingVoice = c.voice;
    p.pendingVariant = c.variant;
    p.pendingSmooth = c.smooth;
    p.prepare (c.runningRate, c.runningRate > 48000.0, p.hfCompensation);
    return p;
}

/** Noise with a stretch of exact silence in the middle. */
StereoSignal input (const Case& c, size_t length)
{
    StereoSignal x { torvel::test::noise (3, c.level, length), torvel::test::noise (4, c.level, length) };
    for (size_t i = length / 3; i < length / 2; ++i)
        x.left[i] = x.right[i] = 0.0;
    return x;
}

/** x through run in blocks of varied length (shorter than one stretch of the
    kernel, between stretches, longer than a chunk), the heat gliding. */
StereoSignal runBlocks (PreampStage::PairRun run, PreampStage& p, StereoSignal x)
{
    const size_t blocks[] = { 1, 7, 16, 17, 300, 2048, 5, 129, 31 };
    for (size_t i = 0, b = 0; i < x.left.size(); ++b)
    {
        const size_t n = std::min (x.left.size() - i, blocks[b % std::size (blocks)]);
        p.amountTarget = 0.2 + 0.1 * (double) (b % 7);
        run (p, x.left.data() + i, x.right.data() + i, (int) n);
        i += n;
    }
    return x;
}

TEST (PreampKernels, EveryBuildGivesTheBaselineBitsAndState)
{
    const auto kernels = torvel::lanes::preampKernels();
    const auto baseline = torvel::lanes::sse2Preamp();
    for (const auto& c : cases)
    {
        const auto x = input (c, 9000);
        auto expectedStage = preparedStage (c);
        const auto expected = runBlocks (baseline, expectedStage, x);
        for (const auto& k : kernels)
        {
            SCOPED_TRACE (describe (c) + " " + k.instructionSet);
            auto p = preparedStage (c);
            const auto got = runBlocks (k.kernel, p, x);
            ASSERT_EQ (got.left, expected.left);
            ASSERT_EQ (got.right, expected.right);

            // The state handed back goes on as the baseline's does.
            auto baselineAfter = expectedStage;
            const auto next = runBlocks (baseline, p, x), expectedNext = runBlocks (baseline, baselineAfter, x);
            EXPECT_EQ (next.left, expectedNext.left);
            EXPECT_EQ (next.right, expectedNext.right);
        }
    }
}

TEST (PreampKernels, TheStageRunsTheWidestBuild)
{
    EXPECT_EQ (torvel::lanes::bestPreamp(), torvel::lanes::preampKernels().front().kernel);
    EXPECT_EQ (PreampStage::widestPairRun(), torvel::lanes::bestPreamp());
}
} // namespace
