// The SLAM! saturations' two-lane kernel against the per-channel formula:
// bit for bit with the library functions in each lane, within -120 dB with
// the vectorised ones the compressor runs.

#include "adda/SlamSaturation.h"
#include "adda/SlamSaturationPair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using torvel::SlamSaturation;
using torvel::lanes::pairOf;
using torvel::test::LaneByLaneMaths;

struct Stereo
{
    std::vector<double> left, right;
};

/** Loud noise, then a stretch of exact silence, then a 1 Hz sine at 192 kHz
    whose steps stay below the antialiasing's 1e-5 (the midpoint branch). */
Stereo input (double level)
{
    const size_t part = 4000;
    Stereo x { torvel::test::noise (3, level, part), torvel::test::noise (4, level, part) };
    for (auto* channel : { &x.left, &x.right })
    {
        channel->resize (2 * part, 0.0);
        const auto slow = torvel::test::sine (1.0, 192000.0, 0.5 * level, part, channel == &x.left ? 0.0 : 1.0);
        channel->insert (channel->end(), slow.begin(), slow.end());
    }
    return x;
}

std::pair<SlamSaturation, SlamSaturation> saturations()
{
    // The compressor's input and output curves, one per channel.
    SlamSaturation l, r;
    l.setBias (0.012, 7.199827206638698e-05);
    r.setBias (0.01, 4.999916668890769e-05);
    return { l, r };
}

Stereo scalarRun (const Stereo& x)
{
    auto [l, r] = saturations();
    Stereo y;
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        y.left.push_back (l.process (x.left[i]));
        y.right.push_back (r.process (x.right[i]));
    }
    return y;
}

/** The kernel taken up and handed back every 500 samples, sample by sample
    or, with stretches, over the whole 500 at once. */
template <typename Maths>
Stereo pairRun (const Stereo& x, bool stretches = false)
{
    auto [l, r] = saturations();
    Stereo y { std::vector<double> (x.left.size()), std::vector<double> (x.left.size()) };
    for (size_t start = 0; start < x.left.size(); start += 500)
    {
        torvel::lanes::PairSlamSaturation<Maths> pair (l, r);
        const size_t end = std::min (x.left.size(), start + 500);
        std::vector<torvel::lanes::Pair> block;
        for (size_t i = start; i < end; ++i)
            block.push_back (pairOf (x.left[i], x.right[i]));
        if (stretches)
            pair.process (block.data(), (int) block.size());
        else
            for (auto& d : block)
                d = pair.process (d);
        for (size_t i = start; i < end; ++i)
            torvel::lanes::split (block[i - start], y.left[i], y.right[i]);
        pair.storeTo (l, r);
    }
    return y;
}

TEST (SlamSaturationPair, MatchesTheScalarFormula)
{
    for (const double level : { 0.05, 1.0, 6.0 })
    {
        SCOPED_TRACE (level);
        const auto x = input (level);
        const auto expected = scalarRun (x);
        for (const bool stretches : { false, true })
        {
            SCOPED_TRACE (stretches ? "over stretches" : "sample by sample");
            const auto exact = pairRun<LaneByLaneMaths> (x, stretches);
            EXPECT_EQ (exact.left, expected.left);
            EXPECT_EQ (exact.right, expected.right);

            const auto vector = pairRun<torvel::lanes::VectorMaths> (x, stretches);
            EXPECT_LE (torvel::test::residualDecibels (vector.left, expected.left), -120.0);
            EXPECT_LE (torvel::test::residualDecibels (vector.right, expected.right), -120.0);
        }
    }
}

TEST (SlamSaturationPair, ExactSilenceStaysExactlySilent)
{
    const Stereo silence { std::vector<double> (1000), std::vector<double> (1000) };
    for (const bool stretches : { false, true })
    {
        const auto y = pairRun<torvel::lanes::VectorMaths> (silence, stretches);
        EXPECT_EQ (y.left, silence.left);
        EXPECT_EQ (y.right, silence.right);
    }
}
} // namespace
