/*
 * Counts heap allocations while the seven stages run, change settings and are prepared again, and
 * expects none.
 */
#include "StageHarness.h"
#include "../support/TestSignals.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

using torvel::test::StageHarness;
using torvel::test::StereoSignal;

namespace
{
TEST (ColourStageAllocation, StagesChangesAndPreparationNeverAllocate)
{
    StageHarness h (8, { 0, 1, 2, 3, 4, 5, 6 }, 0.6);
    const StereoSignal input { torvel::test::noise (31, 0.8, 48000), torvel::test::noise (32, 0.8, 48000) };
    auto& s = h.settings();
    // Copying the input gives output its full size before counting starts, so the engine can write
    // into it without growing it.
    auto output = input;

    const torvel::testing::AllocationScope scope;
    h.runEngine (input, output);
    s.routeBody = s.routeHalo = s.routeSilk = 2;
    s.routeFoundation = 1;
    s.highBand = false;
    s.voice = 1;
    s.smooth = true;
    s.stageOn[2] = false;
    h.runEngine (input, output);
    h.prepare();
    h.runEngine (input, output);
    EXPECT_EQ (scope.count(), 0);
}
} // namespace
