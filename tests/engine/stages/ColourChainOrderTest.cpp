/*
 * Runs noise through the engine and, separately, through the stages called one by one, and
 * compares the two for two chain orders. Stages 0 and 5 are active with equal settings in both
 * harnesses, while the other five run idle in their places.
 */
#include "StageHarness.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

using torvel::test::StageHarness;
using torvel::test::StereoSignal;

namespace
{
TEST (ColourChain, StagesRunInTheUsersChainOrder)
{
    // At 1x the engine's output is the colour chain's; it must equal the
    // stages run by hand in the chain's order, and the order must matter.
    const int orders[2][7] = { { 0, 5, 1, 2, 3, 4, 6 }, { 5, 0, 6, 4, 3, 2, 1 } };
    const StereoSignal input { torvel::test::noise (21, 0.7, 4096), torvel::test::noise (22, 0.7, 4096) };
    std::vector<double> outputs[2];

    for (int o = 0; o < 2; ++o)
    {
        StageHarness viaEngine (1, { 0, 5 }, 0.8), byHand (1, { 0, 5 }, 0.8);
        std::copy (orders[o], orders[o] + 7, viaEngine.settings().chain);
        viaEngine.prepare();
        const auto out = viaEngine.runEngine (input);

        auto expected = input;
        // By hand, a sub-block passes through the seven stages before the next one begins. Each
        // part is a full maxSubBlock long, so the signal length must be a multiple of it.
        for (size_t start = 0; start < expected.left.size(); start += torvel::DspEngine::maxSubBlock)
        {
            StereoSignal part { { expected.left.begin() + (long) start, expected.left.begin() + (long) start + torvel::DspEngine::maxSubBlock },
                                { expected.right.begin() + (long) start, expected.right.begin() + (long) start + torvel::DspEngine::maxSubBlock } };
            for (const int id : orders[o])
                byHand.runStage ((unsigned) id, part);
            std::copy (part.left.begin(), part.left.end(), expected.left.begin() + (long) start);
            std::copy (part.right.begin(), part.right.end(), expected.right.begin() + (long) start);
        }
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], expected.left[i], 1e-12) << "order " << o << " at " << i;
            ASSERT_NEAR (out.right[i], expected.right[i], 1e-12) << "order " << o << " at " << i;
        }
        outputs[o] = out.left;
    }
    // Stage 0 comes before stage 5 in the first order and after it in the second, so equal outputs
    // would mean the order had no effect.
    EXPECT_NE (outputs[0], outputs[1]);
}
} // namespace
