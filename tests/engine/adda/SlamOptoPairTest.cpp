// SLAM!'s opto half with both channels in one vector against SlamChannel's own
// per-channel steps: bit for bit with the library functions in each lane,
// within -120 dB with the vectorised ones the compressor runs.

#include "adda/SlamChannel.h"
#include "adda/SlamOptoPair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using torvel::SlamChannel;
using torvel::SlamConstants;
using torvel::lanes::Pair;
using torvel::lanes::pairOf;
using torvel::test::LaneByLaneMaths;
using Settings = torvel::lanes::SlamOptoSettings;

struct Case
{
    const char* name;
    Settings settings;
    double thresholdDb, level;
};

// Level: peak of the left channel's noise (the right's is 0.4 of it), against
// thresholds of -14 and -4 dBFS.
const Case cases[] = {
    { "FLAT, 2:1, linked", { 0, false, true, 2.0 }, -14.0, 0.8 },
    { "100 Hz, 10:1, unlinked, past the soft limit", { 1, false, false, 10.0 }, -14.0, 8.0 },
    { "200 Hz, AUTO HF, linked", { 2, true, true, 0.0 }, -4.0, 1.5 },
    { "FLAT, AUTO HF, unlinked, quiet", { 0, true, false, 0.0 }, -14.0, 0.05 },
};

constexpr double fs = 48000.0;

/** 1.25 s of noise (the slow memory charges), 0.6 s of exact silence (the
    release falls to the memory and bends into it), then noise again. */
std::vector<double> input (unsigned seed, double level)
{
    auto x = torvel::test::noise (seed, level, 60000);
    x.resize (90000, 0.0);
    const auto again = torvel::test::noise (seed + 10, level, 4000);
    x.insert (x.end(), again.begin(), again.end());
    return x;
}

/** Both channels' records and the constants, as the compressor prepares them. */
struct Channels
{
    SlamConstants k;
    SlamChannel l, r;
    double thresholdPower;

    explicit Channels (const Case& c) : thresholdPower (std::pow (10.0, (c.thresholdDb - 7.0103) / 10.0))
    {
        k.design (fs);
        l.prepare (fs);
        r.prepare (fs);
    }
};

struct Run
{
    std::vector<double> uLeft, uRight, gLeft, gRight;
};

/** Each channel through its own steps, linked as the compressor links them. */
Run scalarRun (const Case& c, const std::vector<double>& left, const std::vector<double>& right)
{
    Channels ch (c);
    auto& [k, l, r, thresholdPower] = ch;
    const auto& s = c.settings;
    Run y;
    for (size_t i = 0; i < left.size(); ++i)
    {
        l.detectPower (left[i], s.sideChain, s.autoHf, k);
        r.detectPower (right[i], s.sideChain, s.autoHf, k);
        double powerLeft = l.power, powerRight = r.power, qLeft = l.hfRatio, qRight = r.hfRatio;
        if (s.link)
        {
            const double mean = (powerLeft + powerRight) * 0.5;
            const double q = mean > 1.0e-20 ? (qLeft * powerLeft + qRight * powerRight) / (powerLeft + powerRight) : 0.0;
            powerLeft = powerRight = mean;
            qLeft = qRight = q;
        }
        const double gLeft = l.elopReduction (powerLeft, qLeft, s.ratio, c.thresholdDb, thresholdPower, 0.9, k);
        const double gRight = r.elopReduction (powerRight, qRight, s.ratio, c.thresholdDb, thresholdPower, 0.9, k);
        y.gLeft.push_back (gLeft);
        y.gRight.push_back (gRight);
        y.uLeft.push_back (left[i] * (gLeft > 1.0e-9 ? std::exp (-gLeft * 0.11512925464970228) : 1.0) * 1.5);
        y.uRight.push_back (right[i] * (gRight > 1.0e-9 ? std::exp (-gRight * 0.11512925464970228) : 1.0) * 1.5);
    }
    return y;
}

/** The kernel taken up and handed back every 300 samples. */
template <typename Maths>
Run pairRun (const Case& c, const std::vector<double>& left, const std::vector<double>& right)
{
    Channels ch (c);
    auto& [k, l, r, thresholdPower] = ch;
    Run y;
    for (size_t start = 0; start < left.size(); start += 300)
    {
        torvel::lanes::PairSlamOpto<Maths> opto (l, r, c.settings);
        for (size_t i = start; i < std::min (left.size(), start + 300); ++i)
        {
            Pair g;
            const Pair u = opto.process (pairOf (left[i], right[i]), c.thresholdDb, thresholdPower, 0.9, 1.5, k, g);
            y.uLeft.push_back (torvel::lanes::leftOf (u));
            y.uRight.push_back (torvel::lanes::rightOf (u));
            y.gLeft.push_back (torvel::lanes::leftOf (g));
            y.gRight.push_back (torvel::lanes::rightOf (g));
        }
        opto.storeTo (l, r);
    }
    return y;
}

TEST (SlamOptoPair, MatchesEachChannelsOwnSteps)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto left = input (31, c.level), right = input (32, 0.4 * c.level);
        const auto expected = scalarRun (c, left, right);
        // Loud cases reduce (the comparison below then holds the gain path); the quiet one stays under the knee.
        const double most = *std::max_element (expected.gLeft.begin(), expected.gLeft.end());
        if (c.level > 0.1)
            EXPECT_GT (most, 1.0);
        else
            EXPECT_EQ (most, 0.0);

        const auto same = pairRun<LaneByLaneMaths> (c, left, right);
        EXPECT_EQ (same.gLeft, expected.gLeft);
        EXPECT_EQ (same.gRight, expected.gRight);
        EXPECT_EQ (same.uLeft, expected.uLeft);
        EXPECT_EQ (same.uRight, expected.uRight);

        const auto close = pairRun<torvel::lanes::VectorMaths> (c, left, right);
        EXPECT_EQ (close.gLeft, expected.gLeft); // no transcendental function between the input and the reduction
        EXPECT_LE (torvel::test::residualDecibels (close.uLeft, expected.uLeft), -120.0);
        EXPECT_LE (torvel::test::residualDecibels (close.uRight, expected.uRight), -120.0);
    }
}
/** The kernel over chunks of many samples, each with controls of its own
    (the thresholds, the on ramp and the make-up gain moving), against the
    same kernel one sample at a time: the same bits. */
TEST (SlamOptoPair, ChunksGiveTheSampleBySampleBits)
{
    using Opto = torvel::lanes::PairSlamOpto<torvel::lanes::VectorMaths>;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto left = input (41, c.level), right = input (42, 0.4 * c.level);
        std::vector<Opto::Controls> controls;
        for (size_t i = 0; i < left.size(); ++i)
        {
            const double dB = c.thresholdDb + 3.0 * std::sin (i * 1.0e-3);
            controls.push_back ({ dB, std::pow (10.0, (dB - 7.0103) / 10.0), std::min (1.0, i * 1.0e-4), 1.0 + i * 1.0e-6 });
        }

        Channels one (c), many (c);
        Opto bySample (one.l, one.r, c.settings), byChunk (many.l, many.r, c.settings);
        const int chunks[] = { Opto::most, 1, 17, Opto::most, 5 };
        for (size_t i = 0, b = 0; i < left.size(); ++b)
        {
            const int n = (int) std::min<size_t> ((size_t) chunks[b % std::size (chunks)], left.size() - i);
            Pair u[Opto::most], g[Opto::most];
            for (int j = 0; j < n; ++j)
                u[j] = pairOf (left[i + (size_t) j], right[i + (size_t) j]);
            byChunk.process (u, &controls[i], n, many.k, g);
            for (int j = 0; j < n; ++j, ++i)
            {
                const auto& k = controls[i];
                Pair reduction;
                const Pair expected = bySample.process (pairOf (left[i], right[i]), k.thresholdDb, k.thresholdPower, k.active, k.makeUp,
                                                        one.k, reduction);
                ASSERT_EQ (torvel::lanes::leftOf (u[j]), torvel::lanes::leftOf (expected)) << "at " << i;
                ASSERT_EQ (torvel::lanes::rightOf (u[j]), torvel::lanes::rightOf (expected)) << "at " << i;
                ASSERT_EQ (torvel::lanes::leftOf (g[j]), torvel::lanes::leftOf (reduction)) << "at " << i;
                ASSERT_EQ (torvel::lanes::rightOf (g[j]), torvel::lanes::rightOf (reduction)) << "at " << i;
            }
        }
    }
}
} // namespace
