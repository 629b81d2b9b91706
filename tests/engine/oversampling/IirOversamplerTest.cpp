/*
 * Checks an oversampler built from halfband stages, each made of two parallel chains of allpass
 * sections, path A and path B. Going up, both paths process the same input sample and their
 * results interleave; going down, each path takes one sample of a pair and the two results are
 * averaged. Groups 0 and 1 hold the left channel's up and down stages, groups 2 and 3 the right
 * channel's. Copies of these stages, taken before processing starts, serve as scalar references
 * that the block and two-channel paths must match bit for bit.
 */
#include "oversampling/IirOversampler.h"

#include "../support/FrequencyResponse.h"
#include "OversamplerChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace torvel
{
namespace
{
struct StageCase
{
    int stage;
    // Width of the transition band in cycles per sample at the stage's higher rate, centred on
    // 0.25. The stopband therefore starts at 0.25 + transition / 2: 0.25375 for stage 0, 0.32 for
    // stage 1 and 0.345 for stage 2.
    double transition;
    double requiredStopbandDb;
    std::vector<double> coefficients; // design order: path A takes 1st, 3rd, ..., path B 2nd, 4th, ...
};

// Later stages get by with wider transitions and fewer coefficients (18, 6 and 5), because their
// input is already oversampled and its images start further away from the signal.
const std::vector<StageCase> stageCases {
    { 0, 0.0075, 148.0,
      { 0.019017168621, 0.073259154303, 0.155144451439, 0.254445591479, 0.360740330196, 0.465300136437,
        0.562012543874, 0.647429417386, 0.720284320364, 0.780826479466, 0.830200675995, 0.869974330264,
        0.901826183142, 0.927369387163, 0.948070845450, 0.965232828116, 0.980012090941, 0.993460926932 } },
    { 1, 0.14, 121.0,
      { 0.030945968379, 0.119247253360, 0.253828968135, 0.423209290528, 0.622393356656, 0.859349378184 } },
    // The five-coefficient design is equiripple at 119.99 dB.
    { 2, 0.19, 119.9,
      { 0.034528670762, 0.135090161772, 0.295627306030, 0.515106782076, 0.809787641714 } },
};

IirOversampler prepared (int maxBlock, int maxFactor)
{
    IirOversampler iir;
    iir.prepare (maxBlock, maxFactor);
    return iir;
}

TEST (IirOversampler, StagesCarryTheDesignedCoefficientsAlternatingBetweenPaths)
{
    auto iir = prepared (256, 8);
    for (const auto& c : stageCases)
    {
        for (size_t g = 0; g < iir.groups.size(); ++g)
        {
            SCOPED_TRACE ("stage " + std::to_string (c.stage) + " group " + std::to_string (g));
            const auto& stage = iir.groups[g][(size_t) c.stage];
            const auto n = (int) c.coefficients.size();
            // With an odd number of coefficients path A gets the extra one: five split into three
            // and two.
            ASSERT_EQ (stage.pathA.sectionCount, (n + 1) / 2);
            ASSERT_EQ (stage.pathB.sectionCount, n / 2);
            for (int i = 0; i < n; ++i)
            {
                // Coefficient i belongs to section i / 2 of its path, so index 3 is section 1 of
                // path B. Swapped paths would keep the counts right in the even-sized designs, but
                // fail here.
                const auto& path = i % 2 == 0 ? stage.pathA : stage.pathB;
                EXPECT_NEAR (path.sections[(size_t) (i / 2)].a, c.coefficients[(size_t) i], 1.0e-12) << "index " << i;
            }
        }
    }
}

TEST (IirOversampler, EachStageRejectsImagesBeyondItsStopbandEdge)
{
    auto iir = prepared (256, 8);
    constexpr size_t fftSize = 1 << 16;
    for (const auto& c : stageCases)
    {
        SCOPED_TRACE ("stage " + std::to_string (c.stage));
        // Interpolator response at the higher rate: path A gives the even
        // samples, path B the odd ones.
        auto stage = iir.groups[0][(size_t) c.stage];
        std::vector<double> h (fftSize);
        // Each input sample gives two outputs, so half the transform length fills h. The response
        // never ends in theory; the 65536 samples just have to be long enough for the tail to
        // fade.
        for (size_t j = 0; j < fftSize / 2; ++j)
        {
            const auto x = j == 0 ? 1.0 : 0.0;
            h[2 * j] = stage.pathA.process (x);
            h[2 * j + 1] = stage.pathB.process (x);
        }
        const auto spectrum = test::magnitudeSpectrum (h, fftSize);
        // For stage 0 the edge of 0.25375 makes bin 16630 the first one checked.
        const auto edge = 0.25 + c.transition / 2.0;
        auto worstDb = -400.0;
        // Levels are relative to DC, where the two paths add up to 2, so that gain does not count
        // against the rejection.
        for (size_t bin = 0; bin < spectrum.size(); ++bin)
            if ((double) bin / fftSize >= edge)
                worstDb = std::max (worstDb, test::toDb (spectrum[bin] / spectrum[0]));
        EXPECT_LE (worstDb, -c.requiredStopbandDb);
        EXPECT_NEAR (spectrum[0], 2.0, 1.0e-9); // both allpass paths pass DC
    }
}

// The block path reorders and vectorises the work; each sample must still get
// exactly the section formula, path A on even outputs and path B on odd ones.
TEST (IirOversampler, BlockPathMatchesTheSectionsSampleBySample)
{
    auto iir = prepared (256, 8);
    // The copy has to come before upsample runs, or the reference would start from used filter
    // states.
    auto reference = iir.groups[0];
    const auto x = test::noise (256, 12);
    const auto* up = iir.upsample (0, x.data(), 256);

    std::vector<double> signal = x;
    // Each stage doubles the signal, so 256 samples grow to 512, 1024 and finally 2048.
    for (auto& stage : reference)
    {
        std::vector<double> next;
        for (auto sample : signal)
        {
            next.push_back (stage.pathA.process (sample));
            next.push_back (stage.pathB.process (sample));
        }
        signal = next;
    }
    ASSERT_EQ (signal.size(), 256u * 8u);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (up[i], signal[i]) << i;

    // Down: the later sample of each pair through path A, the earlier through B.
    auto downReference = iir.groups[1];
    std::vector<double> down (256);
    iir.downsample (0, signal.data(), down.data(), 256);
    // Stages run from the highest rate down, the reverse of upsampling, since stage 2 is the one
    // working at 8 times the base rate.
    for (int s = 2; s >= 0; --s)
    {
        auto& stage = downReference[(size_t) s];
        std::vector<double> next;
        // Each path keeps its own state, so the order in which the two calls are evaluated does
        // not matter. The halving brings the two unit DC gains back to 1.
        for (size_t i = 0; i + 1 < signal.size(); i += 2)
            next.push_back (0.5 * (stage.pathA.process (signal[i + 1]) + stage.pathB.process (signal[i])));
        signal = next;
    }
    EXPECT_EQ (down, signal);
}

// The sections one by one, path A on even outputs and path B on odd ones
// going up; the later sample of each pair through A, the earlier through B
// going down: the plain formula every instruction set must reproduce exactly.
struct ScalarReference
{
    // Copies of the stages, including their filter memory. They advance with each call, so the
    // reference must receive the same blocks in the same order as the oversampler under test.
    IirOversampler::Stages up, down;
    int stageCount;

    std::vector<double> upsample (const std::vector<double>& x)
    {
        auto signal = x;
        for (int s = 0; s < stageCount; ++s)
        {
            std::vector<double> next;
            for (auto sample : signal)
            {
                next.push_back (up[(size_t) s].pathA.process (sample));
                next.push_back (up[(size_t) s].pathB.process (sample));
            }
            signal = next;
        }
        return signal;
    }

    // Expects an even length at each active stage, which a block of n * 2^stageCount samples
    // provides; a left-over single sample would be dropped.
    std::vector<double> downsample (std::vector<double> signal)
    {
        for (int s = stageCount - 1; s >= 0; --s)
        {
            std::vector<double> next;
            for (size_t i = 0; i + 1 < signal.size(); i += 2)
                next.push_back (0.5 * (down[(size_t) s].pathA.process (signal[i + 1]) + down[(size_t) s].pathB.process (signal[i])));
            signal = next;
        }
        return signal;
    }
};

// Block sizes from 1 (shorter than the pipeline of sections) to the largest,
// on every instruction set this machine runs.
TEST (IirOversampler, BothChannelsAtOnceKeepTheSectionFormulaOnEveryInstructionSet)
{
    for (const auto* kernels : halfband::available())
        for (int factor : { 2, 4, 8 })
        {
            SCOPED_TRACE (std::string (kernels->instructionSet) + " factor " + std::to_string (factor));
            auto iir = prepared (256, factor);
            // Replaces the kernels after prepare, so the test covers each available set instead of
            // the one in use by default.
            iir.kernels = kernels;
            // These copies are taken before the first block, while the oversampler's states are
            // still those left by prepare.
            ScalarReference left { iir.groups[0], iir.groups[1], iir.stageCount };
            ScalarReference right { iir.groups[2], iir.groups[3], iir.stageCount };

            std::mt19937 generator (5);
            std::uniform_int_distribution<int> sizes (1, 256);
            for (int block = 0; block < 12; ++block)
            {
                // The two extremes come first, then ten random sizes from a fixed seed, so a
                // failure can be repeated. The changing sizes also test that state is handed over
                // correctly between blocks of different length.
                const auto n = block == 0 ? 1 : (block == 1 ? 256 : (size_t) sizes (generator));
                const auto xl = test::noise (n, 40 + (unsigned) block), xr = test::noise (n, 80 + (unsigned) block);
                const auto up = iir.upsampleBoth (xl.data(), xr.data(), (int) n);
                // The results are copied out before downsampleBoth is called, so the checks hold
                // even if that call reuses the storage behind the pointers.
                const std::vector<double> upLeft (up[0], up[0] + n * (size_t) factor), upRight (up[1], up[1] + n * (size_t) factor);
                ASSERT_EQ (upLeft, left.upsample (xl));
                ASSERT_EQ (upRight, right.upsample (xr));

                std::vector<double> downLeft (n), downRight (n);
                iir.downsampleBoth (upLeft.data(), upRight.data(), downLeft.data(), downRight.data(), (int) n);
                ASSERT_EQ (downLeft, left.downsample (upLeft));
                ASSERT_EQ (downRight, right.downsample (upRight));
            }
        }
}

TEST (IirOversampler, BothChannelsAtOnceEqualTheChannelsOneAfterTheOther)
{
    auto both = prepared (256, 8), single = prepared (256, 8);
    for (int block = 0; block < 4; ++block)
    {
        const auto xl = test::noise (200, 7 + (unsigned) block), xr = test::noise (200, 9 + (unsigned) block);
        const auto up = both.upsampleBoth (xl.data(), xr.data(), 200);
        const std::vector<double> bothLeft (up[0], up[0] + 1600), bothRight (up[1], up[1] + 1600);
        // The left result is compared before the right channel is processed, so it does not matter
        // whether the two calls share an output buffer.
        const auto* singleLeft = single.upsample (0, xl.data(), 200);
        EXPECT_EQ (bothLeft, std::vector<double> (singleLeft, singleLeft + 1600));
        const auto* singleRight = single.upsample (1, xr.data(), 200);
        EXPECT_EQ (bothRight, std::vector<double> (singleRight, singleRight + 1600));

        std::vector<double> l (200), r (200), sl (200), sr (200);
        both.downsampleBoth (bothLeft.data(), bothRight.data(), l.data(), r.data(), 200);
        single.downsample (0, bothLeft.data(), sl.data(), 200);
        single.downsample (1, bothRight.data(), sr.data(), 200);
        EXPECT_EQ (l, sl);
        EXPECT_EQ (r, sr);
    }
}

TEST (IirOversampler, RoundTripImpulseHasUnitGainAndTheMeasuredCentroid)
{
    // The centroid is the delay at low frequencies in base-rate samples. Further stages add less
    // and less, 1.518 for the second and 0.666 for the third, as they run at higher rates with
    // fewer sections.
    const std::vector<std::pair<int, double>> cases { { 2, 5.076 }, { 4, 6.594 }, { 8, 7.260 } };
    for (auto [factor, centroid] : cases)
    {
        SCOPED_TRACE ("factor " + std::to_string (factor));
        auto iir = prepared (512, factor);
        ASSERT_EQ (iir.factor, factor);
        std::vector<double> in (512), out (512);
        auto s0 = 0.0, s1 = 0.0;
        // The recursive filters ring on, so 8 blocks, 4096 samples in total, collect the tail.
        for (int block = 0; block < 8; ++block)
        {
            std::fill (in.begin(), in.end(), 0.0);
            // The buffer is refilled for each block, with the impulse in the first one only.
            in[0] = block == 0 ? 1.0 : 0.0;
            iir.downsample (0, iir.upsample (0, in.data(), 512), out.data(), 512);
            for (int k = 0; k < 512; ++k)
            {
                // s0 sums the response and so gives the gain at DC; s1 weights each sample with
                // its time since the impulse, counted across blocks.
                s0 += out[(size_t) k];
                s1 += (k + 512 * block) * out[(size_t) k];
            }
        }
        EXPECT_NEAR (s0, 1.0, 1.0e-9);
        EXPECT_NEAR (s1 / s0, centroid, 5.0e-4);
    }
}

TEST (IirOversampler, PreparedFactorFollowsTheLargestFactorButNeverDropsToOne)
{
    // The request is rounded down to 2, 4 or 8: 7 gives 4, and 16 stops at 8. A request of 1 still
    // prepares factor 2.
    const std::vector<std::tuple<int, int, int>> cases {
        { 1, 2, 1 }, { 3, 2, 1 }, { 4, 4, 2 }, { 7, 4, 2 }, { 8, 8, 3 }, { 16, 8, 3 },
    };
    for (auto [maxFactor, factor, stages] : cases)
    {
        auto iir = prepared (64, maxFactor);
        EXPECT_EQ (iir.factor, factor) << "maxFactor " << maxFactor;
        EXPECT_EQ (iir.stageCount, stages) << "maxFactor " << maxFactor;
        // The scratch space has room for factor 8 whatever was requested: 64 * 8 = 512 samples.
        EXPECT_EQ (iir.scratch.size(), 64u * 8u);
    }
}

TEST (IirOversampler, FactorOneCopiesBothWays)
{
    auto iir = prepared (256, 8);
    // Prepare does not yield factor 1, so it is set by hand, and factor and stageCount have to
    // change together to stay consistent.
    iir.factor = 1;
    iir.stageCount = 0;
    test::expectCopiesBothWays (iir, 1);
}

TEST (IirOversampler, BlockSizesAndTheOtherChannelNeverChangeTheOutput)
{
    test::expectBlockAndChannelIndependence<IirOversampler> ([] (IirOversampler& iir, int maxBlock, int stages)
    {
        // Preparing for 8 makes three stages available; the lambda then picks a smaller number,
        // keeps factor at 2^stages and resets so that processing starts from cleared states.
        iir.prepare (maxBlock, 8);
        iir.stageCount = stages;
        iir.factor = 1 << stages;
        iir.reset();
    });
}
} // namespace
} // namespace torvel
