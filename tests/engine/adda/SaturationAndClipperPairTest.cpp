// The soft saturation's and the ceiling clipper's two-lane kernels against
// their plain per-channel formulas: bit for bit (with the library's
// exponential in each lane for the saturation), and within -120 dB with the
// vectorised exponential the engine runs; through mode fades, ceiling glides,
// steps too small to divide by and exact silence.

#include "adda/CeilingClipper.h"
#include "adda/SoftSaturation.h"
#include "adda/SoftSaturationPair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using torvel::test::LaneByLaneMaths;

constexpr double fs = 192000.0;

struct Stereo
{
    std::vector<double> left, right;
};

/** Noise at the level given, then a slow sine whose steps stay below the
    antialiasing's 1e-5 (the midpoint branches), then exact silence; the right
    channel a different noise at 0.7 times the level. */
Stereo input (double level)
{
    const size_t part = 2000;
    Stereo x { torvel::test::noise (11, level, part), torvel::test::noise (12, 0.7 * level, part) };
    for (auto* channel : { &x.left, &x.right })
    {
        const auto slow = torvel::test::sine (2.0, fs, level, part, channel == &x.left ? 0.3 : 1.9);
        channel->insert (channel->end(), slow.begin(), slow.end());
        channel->resize (3 * part, 0.0);
    }
    return x;
}

using Run = std::function<void (double*, double*, int)>;

/** Runs the input in blocks of varied length, calling between (before block b) on the way. */
Stereo run (Stereo x, const Run& process, const std::function<void (size_t)>& between = [] (size_t) {})
{
    const size_t blocks[] = { 1, 100, 7, 256, 3, 64 };
    for (size_t i = 0, b = 0; i < x.left.size(); ++b)
    {
        between (b);
        const size_t n = std::min (x.left.size() - i, blocks[b % std::size (blocks)]);
        process (x.left.data() + i, x.right.data() + i, (int) n);
        i += n;
    }
    return x;
}

TEST (SoftSaturationPair, GivesThePlainFormulasBitsAndStaysWithin120DecibelsWithVectorMaths)
{
    // Levels below and well past both curves' thresholds, fading in from 0.
    for (const double level : { 0.2, 0.9, 3.0 })
        for (const int mode : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << "level " << level << " mode " << mode);
            torvel::SoftSaturation scalar;
            scalar.pendingMode = mode;
            scalar.prepare (fs);
            scalar.crossfade = 0.0;
            auto exact = scalar, vector = scalar, changing = scalar;

            const auto expected = run (input (level), [&scalar] (double* l, double* r, int n) { scalar.processChannelByChannel (l, r, n); });
            const auto same = run (input (level), [&exact] (double* l, double* r, int n)
                                   {
                                       torvel::lanes::PairSoftSaturation<LaneByLaneMaths> kernel (exact);
                                       kernel.process (l, r, n);
                                       kernel.storeTo (exact);
                                   });
            ASSERT_EQ (same.left, expected.left);
            ASSERT_EQ (same.right, expected.right);

            // Through the stage itself, with a mode change on the way: it
            // fades out, switches and starts to fade back in.
            const auto change = [] (torvel::SoftSaturation& s) { return [&s] (size_t b) { if (b == 20) s.pendingMode = 3 - s.mode; }; };
            const auto changed = run (input (level), [&changing] (double* l, double* r, int n) { changing.processChannelByChannel (l, r, n); }, change (changing));
            const auto close = run (input (level), [&vector] (double* l, double* r, int n) { vector.process (l, r, n); }, change (vector));
            EXPECT_LE (torvel::test::residualDecibels (close.left, changed.left), -120.0);
            EXPECT_LE (torvel::test::residualDecibels (close.right, changed.right), -120.0);
            EXPECT_EQ (vector.mode, 3 - mode);
        }
}

TEST (SoftSaturationPair, OffIsTheAllpassBitForBit)
{
    torvel::SoftSaturation scalar;
    scalar.prepare (fs);
    auto pair = scalar;
    const auto expected = run (input (0.9), [&scalar] (double* l, double* r, int n) { scalar.processChannelByChannel (l, r, n); });
    const auto got = run (input (0.9), [&pair] (double* l, double* r, int n) { pair.process (l, r, n); });
    ASSERT_EQ (got.left, expected.left);
    ASSERT_EQ (got.right, expected.right);
}

TEST (CeilingClipperPair, GivesThePlainFormulasBitsThroughCeilingGlides)
{
    for (const double level : { 0.5, 1.2, 4.0 })
    {
        SCOPED_TRACE (testing::Message() << "level " << level);
        torvel::CeilingClipper scalar;
        scalar.storedCeiling = 0.8;
        scalar.prepare (fs);
        auto pair = scalar;
        // The ceiling glides down and back up on the way.
        const auto glide = [] (torvel::CeilingClipper& c) { return [&c] (size_t b) { if (b == 10) c.targetCeiling = 0.25; if (b == 30) c.targetCeiling = 1.0; }; };
        const auto expected = run (input (level), [&scalar] (double* l, double* r, int n) { scalar.processChannelByChannel (l, r, n); }, glide (scalar));
        const auto got = run (input (level), [&pair] (double* l, double* r, int n) { pair.process (l, r, n); }, glide (pair));
        ASSERT_EQ (got.left, expected.left);
        ASSERT_EQ (got.right, expected.right);
        EXPECT_EQ (pair.currentCeiling, scalar.currentCeiling);
        EXPECT_EQ (pair.clipLeft.f1, scalar.clipLeft.f1);
        EXPECT_EQ (pair.clipRight.x1, scalar.clipRight.x1);
    }
}
} // namespace
