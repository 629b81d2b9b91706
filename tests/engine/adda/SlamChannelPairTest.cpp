// SLAM!'s FET loop with both channels in one vector against SlamChannel's own
// per-channel steps: bit for bit with the library functions in each lane,
// within -120 dB with the vectorised ones the compressor runs.

#include "adda/SlamChannel.h"
#include "adda/SlamChannelPair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using torvel::FetControls;
using torvel::SlamChannel;
using torvel::SlamConstants;
using torvel::lanes::Pair;
using torvel::lanes::pairOf;
using torvel::test::LaneByLaneMaths;

struct Case
{
    const char* name;
    double rate;   // 48 kHz: half-sample alignments; 96 kHz: first order; 192 kHz and up: second order
    bool link;
    double level;  // peak of the FET input noise; the threshold is 0.2
    FetControls controls;
    double mix;
    FetControls later = controls; // from switchAt to switchBackAt
    size_t switchAt = 0, switchBackAt = 0;

    const FetControls& at (size_t i) const { return i >= switchAt && i < switchBackAt ? later : controls; }
};

FetControls controls (double fs, bool clipRelease, double lowBand, double amount, double clipFlag, double active = 1.0)
{
    FetControls c;
    c.active = active;
    c.clipFlag = clipFlag;
    c.lowBand = lowBand;
    c.amount = amount;
    c.thresholdDb = -14.0;
    c.threshold = std::pow (10.0, -14.0 / 20.0);
    c.inverseThreshold = 1.0 / c.threshold;
    c.attack = 1.0 - std::exp (-1.0 / (0.001 * fs));
    c.releaseRate = clipRelease ? 0.0 : 10.0 / (0.2 * fs);
    c.clipRelease = clipRelease;
    return c;
}

const Case cases[] = {
    { "NORM, linked, 48 kHz", 48000.0, true, 0.6, controls (48000.0, false, 0.0, 1.0, 0.0), 1.0 },
    { "LP LIM, unlinked, 96 kHz", 96000.0, false, 2.0, controls (96000.0, false, 1.0, 1.0, 0.0), 1.0 },
    { "BOTH, linked, 192 kHz", 192000.0, true, 3.0, controls (192000.0, false, 1.0, 1.0, 1.0), 1.0 },
    { "CLIP release at 50 %, unlinked, 192 kHz", 192000.0, false, 1.5, controls (192000.0, true, 0.0, 0.5, 0.0, 0.8), 0.6 },
    { "50 % with the low band fading, linked, 384 kHz, quiet", 384000.0, true, 0.05, controls (384000.0, false, 0.4, 0.5, 0.3), 1.0 },
    // The clippers' residuals join for a while, or leave for a while, in the loud part.
    { "NORM, CLIP release and CLIP +18 for a while, linked, 192 kHz", 192000.0, true, 2.0, controls (192000.0, false, 0.0, 1.0, 0.0), 1.0,
      controls (192000.0, true, 0.0, 1.0, 1.0), 1000, 2000 },
    { "CLIP release and CLIP +18, NORM for a while, unlinked, 48 kHz", 48000.0, false, 2.0, controls (48000.0, true, 0.0, 1.0, 0.7), 1.0,
      controls (48000.0, false, 0.0, 1.0, 0.0), 1000, 1936 }, // back at the start of a handed-back block
    { "CLIP release and CLIP +18, NORM for a while, linked, 192 kHz", 192000.0, true, 2.0, controls (192000.0, true, 0.0, 1.0, 0.7), 1.0,
      controls (192000.0, false, 0.0, 1.0, 0.0), 1000, 2000 },
};

/** What the loop takes per sample: the compressor's input, the FET stage's
    input and the four quadrature pairs' outputs of it. */
struct Inputs
{
    std::vector<double> inLeft, inRight, uLeft, uRight;
    std::vector<Pair> leftLow, leftHigh, rightLow, rightHigh;
};

/** Noise at the case's level, a stretch of exact silence, then a slow sine
    whose steps stay below the antialiasing's 1e-5 (the midpoint branches). */
Inputs inputs (const Case& c)
{
    const size_t part = 3000;
    Inputs x;
    x.uLeft = torvel::test::noise (21, c.level, part);
    x.uRight = torvel::test::noise (22, 0.7 * c.level, part);
    for (auto* channel : { &x.uLeft, &x.uRight })
    {
        channel->resize (2 * part, 0.0);
        const auto slow = torvel::test::sine (1.0, c.rate, 1.0e-4, part, channel == &x.uLeft ? 0.0 : 1.0);
        channel->insert (channel->end(), slow.begin(), slow.end());
    }
    x.inLeft = torvel::test::noise (23, 0.5, x.uLeft.size());
    x.inRight = torvel::test::noise (24, 0.5, x.uLeft.size());

    SlamChannel bands;
    bands.prepare (c.rate);
    SlamChannel otherBands = bands;
    for (size_t i = 0; i < x.uLeft.size(); ++i)
    {
        double low, high, real, quadrature;
        bands.splitBands (x.uLeft[i], low, high);
        bands.lowPair.process (low, real, quadrature);
        x.leftLow.push_back (pairOf (real, quadrature));
        bands.highPair.process (high, real, quadrature);
        x.leftHigh.push_back (pairOf (real, quadrature));
        otherBands.splitBands (x.uRight[i], low, high);
        otherBands.lowPair.process (low, real, quadrature);
        x.rightLow.push_back (pairOf (real, quadrature));
        otherBands.highPair.process (high, real, quadrature);
        x.rightHigh.push_back (pairOf (real, quadrature));
    }
    return x;
}

struct Channels
{
    SlamConstants constants;
    SlamChannel left, right;

    explicit Channels (double fs)
    {
        constants.design (fs);
        left.prepare (fs);
        right.prepare (fs);
    }
};

struct Stereo
{
    std::vector<double> left, right;
};

/** The loop through each channel's own scalar steps. */
Stereo scalarRun (Channels& ch, const Case& c, const Inputs& x)
{
    Stereo y;
    for (size_t i = 0; i < x.uLeft.size(); ++i)
    {
        const FetControls& k = c.at (i);
        double eLeft, zLeft, eRight, zRight;
        ch.left.detectFet (x.leftLow[i], x.leftHigh[i], k.lowBand, eLeft, zLeft);
        ch.right.detectFet (x.rightLow[i], x.rightHigh[i], k.lowBand, eRight, zRight);

        double overELeft = 0.0, overZLeft = 0.0, overERight = 0.0, overZRight = 0.0;
        if (k.clipRelease)
        {
        }
        else if (c.link)
        {
            overELeft = overERight = SlamChannel::fetExcess (std::max (eLeft, eRight), k.threshold, k.thresholdDb);
            overZLeft = overZRight = SlamChannel::fetExcess (std::max (zLeft, zRight), k.threshold, k.thresholdDb);
        }
        else
        {
            overELeft = SlamChannel::fetExcess (eLeft, k.threshold, k.thresholdDb);
            overZLeft = SlamChannel::fetExcess (zLeft, k.threshold, k.thresholdDb);
            overERight = SlamChannel::fetExcess (eRight, k.threshold, k.thresholdDb);
            overZRight = SlamChannel::fetExcess (zRight, k.threshold, k.thresholdDb);
        }

        double reductionLeft, reductionRight, dLeft, dRight;
        const double alignedLeft = ch.left.finish (x.uLeft[i], overELeft, overZLeft, k, ch.constants, reductionLeft, dLeft);
        const double alignedRight = ch.right.finish (x.uRight[i], overERight, overZRight, k, ch.constants, reductionRight, dRight);
        const double oLeft = ch.left.output (alignedLeft, ch.left.outputSaturation.process (dLeft));
        const double oRight = ch.right.output (alignedRight, ch.right.outputSaturation.process (dRight));
        const double dryLeft = ch.left.dry.process (x.inLeft[i]), dryRight = ch.right.dry.process (x.inRight[i]);
        y.left.push_back (dryLeft + c.mix * (oLeft - dryLeft));
        y.right.push_back (dryRight + c.mix * (oRight - dryRight));
    }
    return y;
}

/** The kernel taken up and handed back in blocks of varied length. */
template <typename Maths>
Stereo pairRun (Channels& ch, const Case& c, const Inputs& x)
{
    using Kernel = torvel::lanes::PairSlamChannel<Maths>;
    Stereo y { std::vector<double> (x.uLeft.size()), std::vector<double> (x.uLeft.size()) };
    const size_t blocks[] = { 1, 100, 7, 256, 3 };
    for (size_t i = 0, b = 0; i < x.uLeft.size(); ++b)
    {
        const size_t end = std::min (x.uLeft.size(), i + blocks[b % std::size (blocks)]);
        Kernel kernel (ch.left, ch.right, c.link);
        for (; i < end; ++i)
        {
            Pair reduction;
            const typename Kernel::Quadrature q { x.leftLow[i], x.leftHigh[i], x.rightLow[i], x.rightHigh[i] };
            const Pair out = kernel.process (pairOf (x.inLeft[i], x.inRight[i]), pairOf (x.uLeft[i], x.uRight[i]), q,
                                             c.at (i), ch.constants, c.mix, reduction);
            torvel::lanes::split (out, y.left[i], y.right[i]);
        }
        kernel.storeTo (ch.left, ch.right);
    }
    return y;
}

TEST (SlamChannelPair, MatchesEachChannelsOwnSteps)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto x = inputs (c);
        Channels scalar (c.rate);
        auto exact = scalar, vector = scalar;
        const auto expected = scalarRun (scalar, c, x);

        const auto same = pairRun<LaneByLaneMaths> (exact, c, x);
        ASSERT_EQ (same.left, expected.left);
        ASSERT_EQ (same.right, expected.right);
        // The state handed back goes on as the scalar state does, also where
        // a clipper's residual joins again.
        Case again = c;
        again.controls = controls (c.rate, true, 0.0, 1.0, 1.0);
        again.switchBackAt = 0;
        EXPECT_EQ (scalarRun (exact, again, x).left, scalarRun (scalar, again, x).left);
        EXPECT_EQ (exact.right.smoothed2, scalar.right.smoothed2);

        const auto close = pairRun<torvel::lanes::VectorMaths> (vector, c, x);
        EXPECT_LE (torvel::test::residualDecibels (close.left, expected.left), -120.0);
        EXPECT_LE (torvel::test::residualDecibels (close.right, expected.right), -120.0);
    }
}

} // namespace
