// The even-term core's rearranged loop against the core's own, lane by lane,
// at every control-rate divider the running rates give: the same signal to
// within rounding, the state handed back in step.

#include "stages/CoreModelEvenPair.h"
#include "stages/CoreModel.h"
#include "../support/LaneByLaneMaths.h" // residualDecibels
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using torvel::lanes::Pair;

TEST (PairEvenCore, FollowsTheCoreWithin120DecibelsAtEveryDivider)
{
    // 48 kHz (divider 1), 192 kHz (2), 264.6 kHz (3), 384 kHz (4); loud and quiet.
    for (const double rate : { 48000.0, 192000.0, 264600.0, 384000.0 })
        for (const double level : { 2.0, 0.02 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, level " << level);
            torvel::CoreModel design;
            design.prepare (rate, 28.0, 4.0, 1.5, 0.0, 0.0, -0.2475, false);
            const auto left = torvel::test::noise (21, level, 5000), right = torvel::test::noise (22, 0.5 * level, 5000);

            torvel::lanes::PairCore exact (design, design), start (design, design);
            std::vector<double> expected, got;
            for (size_t i = 0; i < left.size(); ++i)
            {
                const Pair y = exact.process (torvel::lanes::pairOf (left[i], right[i]));
                expected.push_back (torvel::lanes::leftOf (y));
                expected.push_back (torvel::lanes::rightOf (y));
            }
            // Taken up and handed back every 37 samples.
            for (size_t i = 0; i < left.size();)
            {
                torvel::lanes::PairEvenCore even (start);
                for (size_t end = std::min (left.size(), i + 37); i < end; ++i)
                {
                    const Pair y = even.process (torvel::lanes::pairOf (left[i], right[i]));
                    got.push_back (torvel::lanes::leftOf (y));
                    got.push_back (torvel::lanes::rightOf (y));
                }
                even.storeTo (start);
            }
            EXPECT_LE (torvel::test::residualDecibels (got, expected), -120.0);
            EXPECT_EQ (start.counter, exact.counter);
        }
}
} // namespace
