/*
 * Checks the FIR filter design and the oversampler built on it, from single taps up to complete
 * round trips. Stage 0 is a 367-tap filter and the two later stages are Kaiser halfbands of 39 and
 * 27 taps; each active stage doubles the rate going up and halves it coming down. Tests pass the
 * pointer returned by upsample straight to downsample, and history carries over between blocks.
 * Results are held against direct convolution, frequency responses and analytically delayed sines.
 */
#include "oversampling/FirDesign.h"
#include "oversampling/FirOversampler.h"

#include "../support/FrequencyResponse.h"
#include "OversamplerChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

namespace torvel
{
namespace
{
// Adds up one polyphase branch: the even-numbered taps for first = 0, the odd-numbered ones for
// first = 1.
double branchSum (const std::vector<double>& h, size_t first)
{
    auto sum = 0.0;
    for (auto i = first; i < h.size(); i += 2)
        sum += h[i];
    return sum;
}

FirOversampler prepared (int stages)
{
    // 256 is the largest block prepared for, so callers feed longer signals in pieces of that
    // size.
    FirOversampler fir;
    fir.prepare (256);
    fir.stageCount = stages;
    return fir;
}

// Impulse at base-rate sample 0 up and down again, count output samples.
std::vector<double> roundTripImpulse (FirOversampler& fir, size_t count)
{
    // The count must be a multiple of 256, because the loop below handles whole blocks and would
    // run past the end of both vectors otherwise.
    std::vector<double> in (count, 0.0), out (count);
    in[0] = 1.0;
    for (size_t done = 0; done < count; done += 256)
        fir.downsample (0, fir.upsample (0, in.data() + done, 256), out.data() + done, 256);
    return out;
}

TEST (FirDesign, BesselI0MatchesTheLibraryFunction)
{
    // 13.36726 and 13.91826 are the Kaiser window parameters 0.1102 (A - 8.7) for 130 and 135 dB,
    // the attenuations of the two halfbands. The tolerance is relative because I0 grows roughly
    // exponentially.
    for (auto x : { 0.0, 0.5, 1.0, 5.0, 13.36726, 13.91826, 30.0 })
        EXPECT_NEAR (I0 (x), std::cyl_bessel_i (0.0, x), 1.0e-14 * std::cyl_bessel_i (0.0, x)) << x;
}

TEST (FirDesign, StageZeroHasUnitBranchesExactSymmetryAndThePrintedTaps)
{
    const auto h = designFirStage0();
    ASSERT_EQ (h.size(), 367u);
    // Equal branch sums give even and odd output samples the same DC gain. A difference would turn
    // a constant input into a tone at half the higher rate.
    EXPECT_NEAR (branchSum (h, 0), 0.5, 1.0e-15);
    EXPECT_NEAR (branchSum (h, 1), 0.5, 1.0e-15);
    // Symmetry has to be exact, not just close, for taps to be folded in pairs without changing
    // the result.
    for (size_t i = 0; i < 183; ++i)
        ASSERT_EQ (h[366 - i], h[i]) << i;
    // The centre tap is not 0.5, so this filter is no halfband and needs its odd branch in full.
    // The tolerances are half a unit of the last digit given.
    EXPECT_NEAR (h[183], 0.476757, 5.0e-7);
    EXPECT_NEAR (h[0], -1.73e-8, 0.005e-8);
}

TEST (FirDesign, KaiserHalfbandsHaveThePrintedTapsAndUnitGain)
{
    // The centre tap has index a, so a filter has 2a + 1 taps, and nearCentre is the tap just
    // before it.
    struct Case
    {
        int a;
        double attenuationDb, nearCentre, nearCentreValue, first;
    };
    for (const auto& c : { Case { 19, 130.0, 18, 0.312688, -2.38e-7 }, Case { 13, 135.0, 12, 0.305912, 2.05e-7 } })
    {
        SCOPED_TRACE (c.a);
        const auto h = designKaiserHalfband (c.a, c.attenuationDb);
        ASSERT_EQ (h.size(), (size_t) (2 * c.a + 1));
        EXPECT_EQ (h[(size_t) c.a], 0.5);
        EXPECT_NEAR (h[(size_t) c.nearCentre], c.nearCentreValue, 5.0e-7);
        EXPECT_NEAR (h[0], c.first, 0.005e-7);
        EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.0, 1.0e-15);
        // Taps at an even distance from the centre must be exactly zero, since loadTaps drops the
        // odd branch only then. With a odd, the end taps lie at an odd distance and are not zero.
        for (int i = 0; i < (int) h.size(); ++i)
            if (i != c.a && (i - c.a) % 2 == 0)
                EXPECT_EQ (h[(size_t) i], 0.0) << i;
    }
}

TEST (FirOversampler, LoadTapsRunsOnlyExactHalfbandsAsPureDelays)
{
    FirOversampler fir;
    fir.prepare (256);
    const auto& group = fir.groups[3];
    // Of 367 taps, 184 have even and 183 have odd indices. In the later stages the centre index is
    // odd, so the odd branch holds nothing but the 0.5 and can run as a delay.
    EXPECT_EQ (group[0].evenTaps.size(), 184u);
    EXPECT_EQ (group[0].oddTaps.size(), 183u);
    EXPECT_TRUE (group[1].oddTaps.empty());
    EXPECT_TRUE (group[2].oddTaps.empty());
    EXPECT_EQ (group[1].halfLength, 19);
    EXPECT_EQ (group[1].laterLine.buffer.size(), 40u);

    // A centre tap off 0.5, or one stray odd tap, needs the full odd branch.
    auto nearlyHalfband = designKaiserHalfband (13, 135.0);
    // Both deviations are tiny to show that the test for a halfband is exact. Of 27 taps, 13 have
    // odd indices; the second load into the same stage must replace those taps, not add to them.
    nearlyHalfband[13] = 0.5 + 1.0e-12;
    FirHalfband stage;
    FirOversampler::loadTaps (stage, nearlyHalfband.data(), 27);
    EXPECT_EQ (stage.oddTaps.size(), 13u);
    auto strayTap = designKaiserHalfband (13, 135.0);
    strayTap[1] = 1.0e-20;
    FirOversampler::loadTaps (stage, strayTap.data(), 27);
    EXPECT_EQ (stage.oddTaps.size(), 13u);
}

// Upsampling is zero insertion with gain 2 then filtering with h; downsampling
// keeps every second sample of h filtering: y[l] = sum h[k] u[2l - k].
TEST (FirOversampler, AnyLoadedFilterWorksAsTheTextbookPolyphaseForm)
{
    const std::vector<std::vector<double>> filters {
        { 0.1, 0.3, 0.4, 0.2, 0.05 },                  // asymmetric: plain dot products
        { -0.02, 0.1, 0.3, 0.45, 0.3, 0.1, -0.02 },    // symmetric: folded dot products
        designKaiserHalfband (13, 135.0),               // halfband: odd branch a pure delay
    };
    const auto x = test::noise (300, 4);
    const auto u = test::noise (600, 6);
    for (const auto& h : filters)
    {
        SCOPED_TRACE (h.size());
        FirOversampler fir;
        fir.prepare (300);
        // The filter goes into stage 0 of each group, so both directions use it; with stageCount
        // at 1 the other stages stay out of the path.
        for (auto& group : fir.groups)
            FirOversampler::loadTaps (group[0], h.data(), (int) h.size());
        fir.stageCount = 1;

        const auto* up = fir.upsample (0, x.data(), 300);
        std::vector<double> down (300);
        // The upsampled block is checked after this call, so the test also relies on downsample
        // leaving that block intact.
        fir.downsample (0, u.data(), down.data(), 300);

        for (int m = 0; m < 600; ++m)
        {
            auto expected = 0.0;
            // The inserted zeros leave just the terms with m - j even: with five taps, output 5 is
            // 2 (h[1] x[2] + h[3] x[1]).
            for (int j = 0; j < (int) h.size(); ++j)
                if (m - j >= 0 && (m - j) % 2 == 0)
                    expected += h[(size_t) j] * 2.0 * x[(size_t) ((m - j) / 2)];
            ASSERT_NEAR (up[m], expected, 1.0e-14) << m;
        }
        for (int l = 0; l < 300; ++l)
        {
            auto expected = 0.0;
            // Input before the start counts as silence, so k stops at 2l: output 0 is h[0] u[0]
            // alone.
            for (int k = 0; k < (int) h.size() && k <= 2 * l; ++k)
                expected += h[(size_t) k] * u[(size_t) (2 * l - k)];
            ASSERT_NEAR (down[(size_t) l], expected, 1.0e-14) << l;
        }
    }
}

TEST (FirOversampler, StageZeroPassbandIsFlatAndImagesAreFarDown)
{
    auto fir = prepared (1);
    std::vector<double> in (256, 0.0);
    in[0] = 1.0;
    const auto* up = fir.upsample (0, in.data(), 256);
    // The upsampler's gain of 2 makes this twice the filter's response.
    std::vector<double> h (up, up + 512);

    // Frequencies in cycles per base-rate sample; the response runs at twice that rate.
    auto worstRippleDb = 0.0;
    // The passband edge of 0.4535 is about 20 kHz at a rate of 44.1 kHz.
    for (double f = 0.0; f <= 0.4535; f += 0.4535 / 2000.0)
        worstRippleDb = std::max (worstRippleDb, std::abs (test::toDb (test::magnitudeAt (h, f / 2.0) / 2.0)));
    EXPECT_LE (worstRippleDb, 1.0e-5);

    auto worstImageDb = -400.0;
    for (double f = 0.5; f <= 1.0; f += 0.5 / 4000.0)
        worstImageDb = std::max (worstImageDb, test::toDb (test::magnitudeAt (h, f / 2.0) / 2.0));
    EXPECT_LE (worstImageDb, -128.0);
}

TEST (FirOversampler, RoundTripImpulseIsSymmetricAboutTheStatedDelay)
{
    // Twice the delay in base-rate samples: 366 (factor 2) and 385 (factor 4).
    for (auto [stages, twiceDelay] : { std::pair { 1, 366 }, std::pair { 2, 385 } })
    {
        SCOPED_TRACE (stages);
        auto fir = prepared (stages);
        const auto h = roundTripImpulse (fir, 1024);
        EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.0, 1.0e-12);
        for (int k = 0; k <= twiceDelay; ++k)
            ASSERT_NEAR (h[(size_t) k], h[(size_t) (twiceDelay - k)], 1.0e-15) << k;
        // The filters have finite memory, so the tail must be exactly zero and not merely small.
        for (size_t k = (size_t) twiceDelay + 1; k < h.size(); ++k)
            ASSERT_EQ (h[k], 0.0) << k;
    }
}

TEST (FirOversampler, SinesComeBackAsTheExactlyDelayedInput)
{
    // Comparing with a sine computed at n - delay works for fractional delays as well, where no
    // input sample could serve as the reference.
    for (auto [stages, delay] : { std::pair { 1, 183.0 }, std::pair { 2, 192.5 }, std::pair { 3, 195.75 } })
    {
        // Up to 0.43 of the rate the round trip is better than -120 dB at every
        // factor. Above, the passband ripples of the first two stages add up at
        // factor 4, to about -117.6 dB at 0.4485.
        for (auto [frequency, limitDb] : { std::pair { 0.002, -120.0 }, { 0.05, -120.0 }, { 0.21, -120.0 },
                                           { 0.37, -120.0 }, { 0.43, -120.0 }, { 0.4485, -117.0 } })
        {
            SCOPED_TRACE ("stages " + std::to_string (stages) + " frequency " + std::to_string (frequency));
            auto fir = prepared (stages);
            const auto w = 2.0 * std::numbers::pi * frequency;
            std::vector<double> in (4096), out (in.size());
            for (size_t n = 0; n < in.size(); ++n)
                in[n] = std::sin (w * (double) n + 0.3);
            for (size_t done = 0; done < in.size(); done += 256)
                fir.downsample (0, fir.upsample (0, in.data() + done, 256), out.data() + done, 256);

            // Skip the start, where the filters still see the silence before the sine.
            auto worstError = 0.0;
            // The longest round trip remembers fewer than 400 base-rate samples, so 1024 leaves
            // ample margin.
            for (size_t n = 1024; n < out.size(); ++n)
                worstError = std::max (worstError, std::abs (out[n] - std::sin (w * ((double) n - delay) + 0.3)));
            EXPECT_LE (test::toDb (worstError), limitDb);
        }
    }
}

TEST (FirOversampler, StageCountZeroCopiesBothWays)
{
    auto fir = prepared (0);
    test::expectCopiesBothWays (fir, 0);
}

TEST (FirOversampler, BlockSizesAndTheOtherChannelNeverChangeTheOutput)
{
    // The callback sets up an instance for the block size and stage count the shared check asks
    // for.
    test::expectBlockAndChannelIndependence<FirOversampler> ([] (FirOversampler& fir, int maxBlock, int stages)
    {
        fir.prepare (maxBlock);
        fir.stageCount = stages;
    });
}

TEST (FirOversampler, ResetForgetsThePast)
{
    auto fir = prepared (3);
    const auto noise = test::noise (256, 9);
    fir.downsample (1, fir.upsample (1, noise.data(), 256), std::vector<double> (256).data(), 256);
    fir.reset();
    auto fresh = prepared (3);
    EXPECT_EQ (roundTripImpulse (fir, 512), roundTripImpulse (fresh, 512));
}
} // namespace
} // namespace torvel
