#include "metering/TruePeakDetector.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

namespace torvel
{
namespace
{
template <typename Detector>
class TruePeakDetectorTest : public ::testing::Test
{
protected:
    TruePeakDetectorTest() { detector.design(); }

    Detector detector;
};

using Detectors = ::testing::Types<TruePeakDetector8x, TruePeakDetector4x>;
TYPED_TEST_SUITE (TruePeakDetectorTest, Detectors);

double expectedBound (int phases)
{
    return phases == 8 ? 2.6332 : 1.9477;
}

TYPED_TEST (TruePeakDetectorTest, PhasesHaveUnitGainAndTheBoundCoversTheirAbsoluteSums)
{
    auto largestAbsoluteSum = 0.0;
    for (const auto& phase : this->detector.table)
    {
        EXPECT_NEAR (std::accumulate (phase.begin(), phase.end(), 0.0), 1.0, 1.0e-14);
        largestAbsoluteSum = std::max (largestAbsoluteSum, std::accumulate (phase.begin(), phase.end(), 0.0,
                                                                             [] (double s, double t) { return s + std::abs (t); }));
    }
    EXPECT_GT (largestAbsoluteSum, 1.0); // the sinc's negative side lobes
    EXPECT_NEAR (this->detector.bound, 1.13 * largestAbsoluteSum, 1.0e-15);
    EXPECT_NEAR (this->detector.bound, expectedBound (TypeParam::phases), 5.0e-5);
}

TYPED_TEST (TruePeakDetectorTest, QuarterRateSineAt45DegreesReadsAboveItsSamplePeak)
{
    // Samples at +-0.707; the band-limited peak of 1 lies midway between two.
    auto largest = 0.0;
    for (int n = 0; n < 200; ++n)
        largest = std::max (largest, this->detector.detect (std::sin (std::numbers::pi / 2.0 * n + std::numbers::pi / 4.0), -1.0));
    EXPECT_NEAR (largest, 1.012, 1.0e-3);
    EXPECT_GT (20.0 * std::log10 (largest / std::sqrt (0.5)), 3.01);
}

TYPED_TEST (TruePeakDetectorTest, ConstantInputReadsItsMagnitude)
{
    auto reading = 0.0;
    for (int n = 0; n < 2 * TypeParam::taps; ++n)
        reading = this->detector.detect (-0.25, -1.0);
    EXPECT_NEAR (reading, 0.25, 1.0e-15);
}

TYPED_TEST (TruePeakDetectorTest, ZeroRunningValueSkipsOnlyOnSilence)
{
    for (int n = 0; n < TypeParam::taps; ++n)
        EXPECT_EQ (this->detector.detect (0.0, 0.0), 0.0);

    // One tiny sample anywhere in the history is enough to interpolate.
    EXPECT_GT (this->detector.detect (1.0e-9, 0.0), 0.0);
    for (int n = 1; n < TypeParam::taps; ++n)
        EXPECT_GT (this->detector.detect (0.0, 0.0), 0.0) << n;
    EXPECT_EQ (this->detector.detect (0.0, 0.0), 0.0);
}

// A caller that keeps a running maximum (the meter) or compares against a fixed
// target (the limiter) must see the same results whether or not the detector
// skips; -1 never skips.
TYPED_TEST (TruePeakDetectorTest, SkippingNeverChangesWhatTheCallerSees)
{
    TypeParam unskipped;
    unskipped.design();

    std::mt19937 generator (11);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);
    std::uniform_real_distribution<double> loudness (0.001, 1.5);
    std::array<int, 2> skipped {}; // meter-like, limiter-like
    auto meterRunning = 0.0, referenceRunning = 0.0;
    const auto target = 0.9;

    for (int block = 0; block < 400; ++block)
    {
        meterRunning = referenceRunning = 0.0;
        const auto gain = loudness (generator);
        const auto fixedTarget = block % 2 == 1;
        for (int n = 0; n < 64; ++n)
        {
            // Noise: a burst, then a quieter tail the block's peak already
            // bounds. Sine: a quarter-rate tone whose peaks fall between samples.
            const auto x = block % 4 < 2 ? gain * sample (generator) * (n < 8 ? 1.0 : 0.15)
                                         : gain * std::sin (std::numbers::pi / 2.0 * n + std::numbers::pi / 4.0);
            const auto r = fixedTarget ? target : meterRunning;
            const auto fast = this->detector.detect (x, r);
            const auto slow = unskipped.detect (x, -1.0);
            skipped[fixedTarget ? 1 : 0] += fast == 0.0 ? 1 : 0;

            if (fixedTarget)
                ASSERT_EQ (std::max (fast, target), std::max (slow, target)) << block << " " << n;
            meterRunning = std::max (meterRunning, fast);
            referenceRunning = std::max (referenceRunning, slow);
            if (! fixedTarget)
                ASSERT_EQ (meterRunning, referenceRunning) << block << " " << n;
        }
    }
    // The skip must actually happen in both uses.
    EXPECT_GT (skipped[0], 100 * 64 / 4);
    EXPECT_GT (skipped[1], 100 * 64 / 4);
}

// Each phase is the sum of its taps times the recent samples, newest first,
// even and odd taps summed apart and then added: every kernel, whatever
// number of phases it puts in one vector, must give exactly these bits.
TYPED_TEST (TruePeakDetectorTest, EveryInterpolationKernelGivesThePlainSumsBits)
{
    constexpr int P = TypeParam::phases, T = TypeParam::taps;
    const auto& table = this->detector.table;
    const auto kernels = truepeak::phaseKernels<P, T>();
    ASSERT_FALSE (kernels.empty());
    EXPECT_EQ (this->detector.magnitudes, kernels.front().kernel) << "the detector runs the widest kernel";

    std::mt19937 generator (5);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);
    struct Case
    {
        const char* name;
        double scale;
        int zeroEvery; // 0: none
    };
    const Case cases[] = { { "full scale", 1.0, 0 }, { "loud", 1.0e300, 0 }, { "subnormal", 1.0e-310, 0 },
                           { "sparse", 0.5, 3 }, { "zeros", 0.0, 0 } };
    for (const auto& c : cases)
    {
        for (int trial = 0; trial < 50; ++trial)
        {
            std::array<double, (size_t) T> recent {};
            for (int i = 0; i < T; ++i)
                recent[(size_t) i] = c.zeroEvery != 0 && i % c.zeroEvery != 0 ? 0.0 : c.scale * sample (generator);

            std::array<double, (size_t) P> expected {};
            for (int p = 0; p < P; ++p)
            {
                double even = 0.0, odd = 0.0;
                for (int j = 0; j < T; j += 2)
                {
                    even += table[(size_t) p][(size_t) j] * recent[(size_t) (T - 1 - j)];
                    odd += table[(size_t) p][(size_t) j + 1] * recent[(size_t) (T - 2 - j)];
                }
                expected[(size_t) p] = std::abs (even + odd);
            }

            for (const auto& kernel : kernels)
            {
                std::array<double, (size_t) P> y {};
                kernel.kernel (this->detector.tapMajor[0].data(), recent.data(), y.data());
                for (int p = 0; p < P; ++p)
                    ASSERT_EQ (std::bit_cast<uint64_t> (y[(size_t) p]), std::bit_cast<uint64_t> (expected[(size_t) p]))
                        << kernel.instructionSet << ", " << c.name << ", trial " << trial << ", phase " << p;
            }
        }
    }
}
} // namespace
} // namespace torvel
