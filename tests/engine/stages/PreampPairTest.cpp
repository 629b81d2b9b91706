// The preamp's two-lane kernel against its plain per-channel formula: bit for
// bit with the library functions in each lane, and within -120 dB with the
// vectorised ones the engine runs.

#include "StageHarness.h"
#include "stages/PreampPair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using torvel::PreampStage;
using torvel::lanes::Pair;
using torvel::lanes::pairOf;
using torvel::test::LaneByLaneMaths;
using torvel::test::StageHarness;

struct Case
{
    int factor, voice, variant;
    bool smooth;
    double level;     // peak of the input noise
    double heatStart; // the heat glides from here to 1 over the run
};

// Every voice and circuit, at the base rate and both oversampled divisions of
// the core, quiet and driven hard into the clip, with and without smoothing.
const Case cases[] = {
    { 1, 0, 0, false, 0.5, 0.3 }, { 4, 0, 1, true, 2.0, 0.0 },   { 8, 0, 3, false, 0.05, 0.9 },
    { 1, 1, 2, true, 1.5, 0.5 },  { 4, 1, 0, false, 0.8, 0.7 },  { 8, 1, 1, true, 3.0, 0.2 },
    { 1, 2, 3, false, 4.0, 1.0 }, { 4, 2, 2, true, 0.01, 0.4 },  { 8, 2, 0, false, 1.0, 0.6 },
};

PreampStage preparedStage (const Case& c)
{
    StageHarness h (c.factor, { 6 });
    auto p = h.chain().preamp;
    p.pendingVoice = c.voice;
    p.pendingVariant = c.variant;
    p.pendingSmooth = c.smooth;
    p.reset();
    return p;
}

struct Channels
{
    std::vector<double> left, right;
};

/** Noise with a stretch of exact silence in the middle, so the curves' midpoint
    branch and the flushed states are crossed too. */
Channels input (const Case& c, size_t length)
{
    Channels x { torvel::test::noise (7, c.level, length), torvel::test::noise (8, c.level, length) };
    for (size_t i = length / 3; i < length / 2; ++i)
        x.left[i] = x.right[i] = 0.0;
    return x;
}

double heatAt (const Case& c, size_t i, size_t length) { return c.heatStart + (1.0 - c.heatStart) * (double) i / (double) length; }

/** The plain formula: both channels one after the other, sample by sample. */
Channels scalarRun (PreampStage& p, const Case& c, const Channels& x, const Channels& dry)
{
    Channels y { std::vector<double> (x.left.size()), std::vector<double> (x.left.size()) };
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        p.updateDerived (heatAt (c, i, x.left.size()));
        p.beginSample();
        y.left[i] = p.processSample (0, x.left[i], dry.left[i]);
        y.right[i] = p.processSample (1, x.right[i], dry.right[i]);
    }
    return y;
}

/** The two-lane kernel, taken up and handed back in blocks of varied length,
    each run in chunks of at most the kernel's chunk size. */
template <typename Maths>
Channels pairRun (PreampStage& p, const Case& c, const Channels& x, const Channels& dry)
{
    Channels y { std::vector<double> (x.left.size()), std::vector<double> (x.left.size()) };
    const size_t blocks[] = { 1, 7, 256, 2048, 3, 100 };
    for (size_t i = 0, b = 0; i < x.left.size(); ++b)
    {
        const size_t end = std::min (x.left.size(), i + blocks[b % std::size (blocks)]);
        using Kernel = torvel::lanes::PreampPair<Maths>;
        Kernel pair (p);
        while (i < end)
        {
            const int n = (int) std::min (end - i, (size_t) Kernel::chunkSize);
            Pair in[Kernel::chunkSize], a[Kernel::chunkSize], wet[Kernel::chunkSize];
            for (int k = 0; k < n; ++k)
            {
                p.updateDerived (heatAt (c, i + (size_t) k, x.left.size()));
                pair.recordControls (k);
                in[k] = pairOf (x.left[i + (size_t) k], x.right[i + (size_t) k]);
                a[k] = pairOf (dry.left[i + (size_t) k], dry.right[i + (size_t) k]);
            }
            pair.process (in, a, wet, n);
            for (int k = 0; k < n; ++k, ++i)
                torvel::lanes::split (wet[k], y.left[i], y.right[i]);
        }
        pair.storeTo (p);
    }
    return y;
}

std::string describe (const Case& c)
{
    return "x" + std::to_string (c.factor) + " voice " + std::to_string (c.voice) + " variant " + std::to_string (c.variant)
           + (c.smooth ? " smooth" : "") + " level " + std::to_string (c.level);
}

constexpr size_t length = 12000;

TEST (PreampPair, LaneByLaneMathsGiveTheScalarFormulaBitForBit)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        const auto x = input (c, length);
        const Channels dry { torvel::test::noise (9, 0.3, length), torvel::test::noise (10, 0.3, length) };
        auto scalar = preparedStage (c);
        auto pair = scalar;
        const auto expected = scalarRun (scalar, c, x, dry);
        const auto got = pairRun<LaneByLaneMaths> (pair, c, x, dry);
        ASSERT_EQ (got.left, expected.left);
        ASSERT_EQ (got.right, expected.right);
        // The state handed back is the scalar state: both go on alike.
        EXPECT_EQ (pair.gainMatchGain, scalar.gainMatchGain);
        EXPECT_EQ (scalarRun (pair, c, x, dry).left, scalarRun (scalar, c, x, dry).left);
    }
}

TEST (PreampPair, VectorisedMathsStayWithin120DecibelsOfTheScalarFormula)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        const auto x = input (c, length);
        const Channels dry { std::vector<double> (length), std::vector<double> (length) };
        auto scalar = preparedStage (c);
        auto vector = scalar;
        const auto expected = scalarRun (scalar, c, x, dry);
        const auto got = pairRun<torvel::lanes::VectorMaths> (vector, c, x, dry);
        EXPECT_LE (torvel::test::residualDecibels (got.left, expected.left), -120.0);
        EXPECT_LE (torvel::test::residualDecibels (got.right, expected.right), -120.0);
    }
}

TEST (PreampPair, ExactSilenceStaysExactlySilent)
{
    for (const auto& c : cases)
    {
        auto p = preparedStage (c);
        const Channels silence { std::vector<double> (4096), std::vector<double> (4096) };
        const auto y = pairRun<torvel::lanes::VectorMaths> (p, c, silence, silence);
        for (size_t i = 0; i < silence.left.size(); ++i)
            ASSERT_TRUE (y.left[i] == 0.0 && y.right[i] == 0.0) << describe (c) << " at " << i;
    }
}
} // namespace
