// The converter drive's two-lane kernel against its plain per-channel formula:
// bit for bit with the library functions in each lane, within -120 dB with the
// vectorised ones the engine runs, and silent on exact silence.

#include "adda/ConverterDrive.h"
#include "adda/ConverterDrivePair.h"
#include "../support/LaneByLaneMaths.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using torvel::ConverterDrive;
using torvel::lanes::Pair;
using torvel::lanes::pairOf;
using torvel::test::LaneByLaneMaths;

struct Case
{
    int mode;     // 0 LITE, 1 FULL
    double rate;  // running rate: base, 4x (core divider 2), 8x (divider 4)
    double level; // peak of the input noise
};

const Case cases[] = {
    { 0, 48000.0, 0.5 }, { 1, 192000.0, 2.0 }, { 0, 384000.0, 0.02 }, { 1, 48000.0, 0.05 }, { 1, 384000.0, 1.0 },
};

ConverterDrive prepared (const Case& c)
{
    ConverterDrive d;
    d.pendingMode = c.mode;
    d.prepare (c.rate);
    return d;
}

struct Stereo
{
    std::vector<double> left, right;
};

/** Noise with a stretch of exact silence, then a slow sine whose steps stay
    below the antialiasing's 1e-5 (the midpoint branches). */
Stereo input (const Case& c)
{
    const size_t part = 3000;
    Stereo x { torvel::test::noise (5, c.level, part), torvel::test::noise (6, c.level, part) };
    for (auto* channel : { &x.left, &x.right })
    {
        channel->resize (2 * part, 0.0);
        const auto slow = torvel::test::sine (1.0, c.rate, 1.0e-4, part, channel == &x.left ? 0.0 : 1.0);
        channel->insert (channel->end(), slow.begin(), slow.end());
    }
    return x;
}

Stereo scalarRun (ConverterDrive& d, const Stereo& x)
{
    Stereo y;
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        y.left.push_back (d.processSample (d.channels[0], x.left[i]));
        y.right.push_back (d.processSample (d.channels[1], x.right[i]));
    }
    return y;
}

/** The kernel taken up and handed back in blocks of varied length, each run
    in chunks of at most its chunk size; with VectorMaths, through the given
    residual kernel. */
template <typename Maths>
Stereo pairRun (ConverterDrive& d, const Stereo& x, torvel::lanes::DriveResidualKernel residuals = torvel::lanes::bestDriveResiduals())
{
    using Kernel = torvel::lanes::PairConverterDrive<Maths>;
    Stereo y { std::vector<double> (x.left.size()), std::vector<double> (x.left.size()) };
    const size_t blocks[] = { 1, 100, 7, 256, 3 };
    for (size_t i = 0, b = 0; i < x.left.size(); ++b)
    {
        const size_t end = std::min (x.left.size(), i + blocks[b % std::size (blocks)]);
        Kernel kernel (d);
        kernel.residualKernel = residuals;
        while (i < end)
        {
            const int n = (int) std::min (end - i, (size_t) Kernel::chunkSize);
            Pair chunk[Kernel::chunkSize];
            for (int k = 0; k < n; ++k)
                chunk[k] = pairOf (x.left[i + (size_t) k], x.right[i + (size_t) k]);
            kernel.process (chunk, n);
            for (int k = 0; k < n; ++k, ++i)
                torvel::lanes::split (chunk[k], y.left[i], y.right[i]);
        }
        kernel.storeTo (d);
    }
    return y;
}

std::string describe (const Case& c)
{
    return (c.mode == 1 ? "FULL at " : "LITE at ") + std::to_string ((int) c.rate) + " level " + std::to_string (c.level);
}

TEST (ConverterDrivePair, MatchesTheScalarFormula)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        const auto x = input (c);
        auto scalar = prepared (c);
        auto exact = scalar, vector = scalar;
        const auto expected = scalarRun (scalar, x);

        const auto same = pairRun<LaneByLaneMaths> (exact, x);
        ASSERT_EQ (same.left, expected.left);
        ASSERT_EQ (same.right, expected.right);
        // The state handed back goes on as the scalar state does.
        EXPECT_EQ (scalarRun (exact, x).left, scalarRun (scalar, x).left);

        const auto close = pairRun<torvel::lanes::VectorMaths> (vector, x);
        EXPECT_LE (torvel::test::residualDecibels (close.left, expected.left), -120.0);
        EXPECT_LE (torvel::test::residualDecibels (close.right, expected.right), -120.0);
    }
}

TEST (ConverterDrivePair, ExactSilenceStaysExactlySilent)
{
    for (const auto& c : cases)
    {
        auto d = prepared (c);
        const Stereo silence { std::vector<double> (2000), std::vector<double> (2000) };
        const auto y = pairRun<torvel::lanes::VectorMaths> (d, silence);
        for (size_t i = 0; i < y.left.size(); ++i)
            ASSERT_TRUE (y.left[i] == 0.0 && y.right[i] == 0.0) << describe (c) << " at " << i;
    }
}
} // namespace

namespace
{
// The residuals over a stretch, in every instruction set's build, against the
// plain formula: odd and even stretch lengths (the vectors' padding), levels
// past 1 (the logarithm's whole range), the midpoint branches and silence.
TEST (ConverterDrivePair, EveryResidualKernelStaysWithin120DecibelsAndSilent)
{
    for (const auto& k : torvel::lanes::driveResidualKernels())
    {
        SCOPED_TRACE (k.instructionSet);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (describe (c));
            const auto x = input (c);
            auto scalar = prepared (c);
            auto vector = scalar;
            const auto expected = scalarRun (scalar, x);
            const auto close = pairRun<torvel::lanes::VectorMaths> (vector, x, k.kernel);
            EXPECT_LE (torvel::test::residualDecibels (close.left, expected.left), -120.0);
            EXPECT_LE (torvel::test::residualDecibels (close.right, expected.right), -120.0);

            auto quiet = prepared (c);
            const Stereo silence { std::vector<double> (300), std::vector<double> (300) };
            const auto y = pairRun<torvel::lanes::VectorMaths> (quiet, silence, k.kernel);
            for (size_t i = 0; i < y.left.size(); ++i)
                ASSERT_TRUE (y.left[i] == 0.0 && y.right[i] == 0.0) << "at " << i;
        }
    }
}
} // namespace

namespace
{
// Settled (the capture fade done, the amount reached), the stage adds the
// amount's power of the plain formula's wet sample to every sample.
TEST (ConverterDrivePair, SettledStageAddsTheScaledWetSample)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        auto stage = prepared (c);
        stage.driveAmount = 0.6;
        stage.prepare (c.rate);
        auto scalar = stage;
        auto x = input (c);
        const auto wet = scalarRun (scalar, x);
        auto y = x;
        for (size_t k = 0; k < y.left.size(); k += 256)
        {
            const int n = (int) std::min<size_t> (256, y.left.size() - k);
            stage.process (y.left.data() + k, y.right.data() + k, n);
        }
        const double scale = std::pow (0.6, 0.55);
        for (size_t i = 0; i < x.left.size(); ++i)
        {
            x.left[i] += scale * wet.left[i];
            x.right[i] += scale * wet.right[i];
        }
        EXPECT_LE (torvel::test::residualDecibels (y.left, x.left), -120.0);
        EXPECT_LE (torvel::test::residualDecibels (y.right, x.right), -120.0);
    }
}
} // namespace
