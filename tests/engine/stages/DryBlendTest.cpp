// The dry blend's mix, dry + (processed x trim - dry) x blend, with trim and
// blend glided sample by sample: while they glide, when they settle within a
// block, and once settled.

#include "StageHarness.h"
#include "stages/DryBlend.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
TEST (DryBlend, MixesWithTheGlidedTrimAndBlendOnEverySample)
{
    torvel::test::StageHarness h (4);
    torvel::DryBlend blend;
    torvel::EngineSettings settings;
    settings.trim = -3.0;
    settings.blend = 0.6;
    blend.setParameters (settings);
    blend.prepare (192000.0, true);
    auto trim = blend.trimGain, mix = blend.blendGain;

    // A glide takes about 0.55 s to settle on its target (10.7 ms a call).
    constexpr size_t n = 2048;
    const auto dry = torvel::test::noise (1, 0.5, 2 * n), processed = torvel::test::noise (2, 0.5, 2 * n);
    for (int call = 0; call < 130; ++call)
    {
        if (call == 3 || call == 70) // both glide, then the blend alone
        {
            settings.trim = call == 3 ? 2.0 : settings.trim;
            settings.blend = call == 3 ? 1.0 : 0.25;
            blend.setParameters (settings);
            trim.target = blend.trimGain.target;
            mix.target = blend.blendGain.target;
        }
        blend.capture (dry.data(), dry.data() + n, (int) n);
        std::vector<double> left (processed.begin(), processed.begin() + n), right (processed.begin() + n, processed.end());
        blend.process (left.data(), right.data(), (int) n, h.chain());
        for (size_t i = 0; i < n; ++i)
        {
            const double t = trim.next(), b = mix.next();
            const double dryL = blend.dryLeft[i], dryR = blend.dryRight[i]; // the aligned copy
            ASSERT_EQ (left[i], dryL + (processed[i] * t - dryL) * b) << "call " << call << " sample " << i;
            ASSERT_EQ (right[i], dryR + (processed[n + i] * t - dryR) * b) << "call " << call << " sample " << i;
        }
        if (call == 69)
            ASSERT_EQ (blend.trimGain.current, blend.trimGain.target) << "settled before the blend moves alone";
    }
    EXPECT_EQ (blend.blendGain.current, blend.blendGain.target);
}
} // namespace
