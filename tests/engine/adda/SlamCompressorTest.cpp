#include "adda/SlamCompressor.h"

#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using torvel::SlamCompressor;
using torvel::test::sine;

/** Runs a compressor over whole signals in blocks, collecting per-block readings. */
struct Slam
{
    std::unique_ptr<SlamCompressor> c = std::make_unique<SlamCompressor>();
    double fs;
    std::vector<double> elopAverages, fetMaxima, elopMaxima;

    explicit Slam (double rate, SlamCompressor::Settings s = {}) : fs (rate)
    {
        c->settings = s;
        c->prepare (rate);
    }

    void run (std::vector<double>& left, std::vector<double>& right, int block = 256)
    {
        for (size_t k = 0; k < left.size(); k += (size_t) block)
        {
            const int n = (int) std::min<size_t> ((size_t) block, left.size() - k);
            c->process (left.data() + k, right.data() + k, n);
            elopAverages.push_back (c->elopAverage);
            elopMaxima.push_back (c->elopReduction);
            fetMaxima.push_back (c->fetReduction);
        }
    }
};

SlamCompressor::Settings elopOnly (int mode, int threshold = 2)
{
    SlamCompressor::Settings s;
    s.elopMode = mode;
    s.elopThreshold = threshold;
    s.fetThreshold = 11;
    return s;
}

TEST (SlamCompressor, SwitchedOffItIsExactlyItsDryDelay)
{
    for (const double fs : { 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        Slam slam (fs);
        const int delay = fs >= 150000.0 ? 7 : 6;
        auto left = torvel::test::noise (3, 0.9, (size_t) (0.05 * fs));
        auto right = torvel::test::noise (4, 0.9, left.size());
        const auto inLeft = left, inRight = right;
        slam.c->settings.slamOn = false;
        slam.run (left, right);

        for (size_t i = (size_t) (0.02 * fs) + 256; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], inLeft[i - (size_t) delay]) << fs << " Hz, sample " << i;
            ASSERT_EQ (right[i], inRight[i - (size_t) delay]) << fs << " Hz, sample " << i;
        }
        EXPECT_EQ (slam.elopMaxima.back(), 0.0);
        EXPECT_EQ (slam.fetMaxima.back(), 0.0);
        EXPECT_EQ (slam.elopAverages.back(), 0.0);
    }
}

TEST (SlamCompressor, IdleWetPathIsTheInputDelayedLikeTheDryPath)
{
    // Both thresholds OUT at -60 dBFS: only the two gentle saturations remain,
    // so every alignment stage must put the wet signal on the dry delay (at
    // low frequencies, where the half-sample allpasses are true delays).
    for (const double fs : { 44100.0, 96000.0, 192000.0 })
    {
        SlamCompressor::Settings s;
        s.elopThreshold = s.fetThreshold = 11;
        Slam slam (fs, s);
        const int delay = fs >= 150000.0 ? 7 : 6;
        auto left = sine (97.0, fs, 0.001, (size_t) (0.1 * fs));
        auto right = sine (203.0, fs, 0.001, left.size());
        const auto inLeft = left, inRight = right;
        slam.run (left, right);

        double worst = 0.0;
        for (size_t i = 64; i < left.size(); ++i)
            worst = std::max ({ worst, std::abs (left[i] - inLeft[i - (size_t) delay]), std::abs (right[i] - inRight[i - (size_t) delay]) });
        EXPECT_LT (worst / 0.001, 5.0e-5) << fs; // mostly the compensated averages' gain of 1 + O(w^2)
    }
}

TEST (SlamCompressor, ElopStaticCurveAtTwoToOne)
{
    // Threshold -10 dBFS; the knee is 8 dB wide around it. Levels are the
    // sine's peak after the input saturation, which the detector sees.
    const struct { double levelDb, reductionDb; } cases[] = { { -14.0, 0.0 }, { -10.0, 0.5 }, { -6.0, 2.0 }, { 0.0, 5.0 } };
    for (const auto& c : cases)
    {
        const double peak = std::pow (10.0, c.levelDb / 20.0);
        const double tanhBias = std::tanh (0.012);
        const double amplitude = (std::atanh (peak * 0.35 * (1.0 - tanhBias * tanhBias) + tanhBias) - 0.012) / 0.35;
        Slam slam (48000.0, elopOnly (1));
        auto left = sine (1000.0, 48000.0, amplitude, 96000);
        auto right = left;
        slam.run (left, right);
        EXPECT_NEAR (slam.elopAverages.back(), c.reductionDb, 0.1) << c.levelDb << " dBFS";
    }
}

TEST (SlamCompressor, ElopReductionStaysBelowTwentyTwoDecibels)
{
    Slam slam (48000.0, elopOnly (4, 0)); // 10:1 at -14 dBFS
    auto left = sine (1000.0, 48000.0, 64.0, 96000);
    auto right = left;
    slam.run (left, right);
    const double most = *std::max_element (slam.elopMaxima.begin(), slam.elopMaxima.end());
    EXPECT_LT (most, 22.0);
    EXPECT_GT (most, 20.0);
}

TEST (SlamCompressor, AutoHfRatioRisesWithTheHighFrequencyShare)
{
    EXPECT_DOUBLE_EQ (torvel::SlamChannel::autoHfRatio (0.0), 1.5);
    EXPECT_DOUBLE_EQ (torvel::SlamChannel::autoHfRatio (0.4), 10.0);
    EXPECT_DOUBLE_EQ (torvel::SlamChannel::autoHfRatio (1.0), 10.0);

    // The same level compresses more the more of it lies above 3 kHz, until
    // the ratio reaches 10 at a 40 % share.
    std::vector<double> reductions;
    for (const double frequency : { 200.0, 2000.0, 3000.0, 8000.0 })
    {
        Slam slam (48000.0, elopOnly (0));
        auto left = sine (frequency, 48000.0, 1.0, 48000);
        auto right = left;
        slam.run (left, right);
        reductions.push_back (slam.elopAverages.back());
    }
    EXPECT_LT (reductions[0], 4.5);
    EXPECT_GT (reductions[1], reductions[0] + 4.0);
    EXPECT_GT (reductions[2], reductions[1]);
    EXPECT_NEAR (reductions[3], reductions[2], 0.1); // both at 10:1
}

TEST (SlamCompressor, ElopAttacksTenDecibelsToNinetyPercentInAboutFiveMilliseconds)
{
    // The gain computer fed a power step whose steady reduction is 10 dB.
    const double fs = 48000.0;
    torvel::SlamConstants k;
    k.design (fs);
    torvel::SlamChannel channel;
    channel.prepare (fs);
    const double threshold = -10.0;
    const double over = 10.0 / 0.5; // 2:1
    const double power = std::pow (10.0, (threshold + over - 3.0103) / 10.0);

    int reached = -1;
    for (int i = 0; i < 4800 && reached < 0; ++i)
        if (channel.elopReduction (power, 0.0, 2.0, threshold, 0.0, 1.0, k) >= 9.0)
            reached = i;
    EXPECT_NEAR (reached / fs * 1000.0, 5.0, 1.0);
}

TEST (SlamCompressor, FetReleasesTenDecibelsPerReleaseTimeAndHoldsAtMostTwentyFour)
{
    // 0 dBFS into a -14 dBFS FET threshold, then silence: the reduction falls
    // in a straight line of 10 dB per release time (index 6: 200 ms).
    SlamCompressor::Settings s;
    s.elopThreshold = 11;
    s.fetThreshold = 0;
    s.fetRelease = 6;
    s.fetAttack = 0;
    Slam slam (48000.0, s);
    auto left = sine (1000.0, 48000.0, 16.0, 24000);
    left.resize (48000, 0.0);
    auto right = left;
    slam.run (left, right, 48);

    const double peak = *std::max_element (slam.fetMaxima.begin(), slam.fetMaxima.end());
    EXPECT_LE (peak, 24.0 + 1e-9);
    EXPECT_GT (peak, 20.0);
    // Blocks of 1 ms: 50 ms after the first falling block the reduction is 2.5 dB lower.
    const size_t start = 500 + 20;
    EXPECT_NEAR (slam.fetMaxima[start] - slam.fetMaxima[start + 50], 2.5, 0.02);
}

TEST (SlamCompressor, FetClipReleaseIsASoftClipAtTheThreshold)
{
    // "CLIP" in place of a release: no reduction, and the FET stage holds the
    // signal at its threshold (-14 dBFS) while leaving half of it linear.
    SlamCompressor::Settings s;
    s.elopThreshold = 11;
    s.fetThreshold = 0;
    s.fetRelease = 0;
    const double threshold = std::pow (10.0, -14.0 / 20.0);
    for (const double amplitude : { 0.45 * threshold, 4.0 * threshold })
    {
        Slam slam (48000.0, s);
        auto left = sine (100.0, 48000.0, amplitude, 24000);
        auto right = left;
        const auto input = left;
        slam.run (left, right);

        double peak = 0.0, deviation = 0.0;
        for (size_t i = 4800; i < left.size(); ++i)
        {
            peak = std::max (peak, std::abs (left[i]));
            deviation = std::max (deviation, std::abs (left[i] - input[i - 6]));
        }
        EXPECT_EQ (*std::max_element (slam.fetMaxima.begin(), slam.fetMaxima.end()), 0.0);
        if (amplitude < threshold)
            EXPECT_LT (deviation / amplitude, 0.01); // linear but for the gentle saturations
        else
            EXPECT_NEAR (peak, threshold, 0.01 * threshold);
    }
}

TEST (SlamCompressor, StereoLinkReducesBothChannelsEqually)
{
    SlamCompressor::Settings s;
    s.fetThreshold = 4;
    Slam slam (48000.0, s);
    auto left = sine (700.0, 48000.0, 1.0, 48000);
    std::vector<double> right (left.size(), 0.0);
    slam.run (left, right);
    EXPECT_GT (slam.elopMaxima.back(), 3.0);
    EXPECT_GT (slam.fetMaxima.back(), 1.0);

    // The right channel is silent, yet its gain computers follow the left's.
    torvel::SlamChannel& l = slam.c->left;
    torvel::SlamChannel& r = slam.c->right;
    EXPECT_DOUBLE_EQ (l.fastReduction, r.fastReduction);
    EXPECT_DOUBLE_EQ (l.smoothed2, r.smoothed2);
    EXPECT_DOUBLE_EQ (l.lowGain, r.lowGain);

    s.link = false;
    Slam dual (48000.0, s);
    auto left2 = sine (700.0, 48000.0, 1.0, 48000);
    std::vector<double> right2 (left2.size(), 0.0);
    dual.run (left2, right2);
    EXPECT_EQ (dual.c->right.fastReduction, 0.0);
    EXPECT_GT (dual.c->left.fastReduction, 3.0);
}

/** Largest sample-to-sample step of a signal. */
double largestStep (const std::vector<double>& x, size_t from)
{
    double worst = 0.0;
    for (size_t i = from + 1; i < x.size(); ++i)
        worst = std::max (worst, std::abs (x[i] - x[i - 1]));
    return worst;
}

TEST (SlamCompressor, EverySwitchFadesWithoutAStep)
{
    // A 50 Hz sine moves at most about 0.0065 per sample at 48 kHz; a switch
    // that jumped between paths would add a step far larger.
    using Change = void (*) (SlamCompressor::Settings&);
    const Change changes[] = {
        [] (SlamCompressor::Settings& s) { s.slamOn = false; },
        [] (SlamCompressor::Settings& s) { s.elopThreshold = 11; },
        [] (SlamCompressor::Settings& s) { s.fetThreshold = 11; },
        [] (SlamCompressor::Settings& s) { s.fetMode = 0; },
        [] (SlamCompressor::Settings& s) { s.fetMode = 3; },
        [] (SlamCompressor::Settings& s) { s.fetMode = 4; },
        [] (SlamCompressor::Settings& s) { s.elopMode = 0; },
        [] (SlamCompressor::Settings& s) { s.sideChain = 2; },
        [] (SlamCompressor::Settings& s) { s.elopThreshold = 0; },
        [] (SlamCompressor::Settings& s) { s.slamOutput = 8.0; },
    };
    for (size_t k = 0; k < std::size (changes); ++k)
    {
        SlamCompressor::Settings s;
        s.fetThreshold = 2;
        Slam slam (48000.0, s);
        auto left = sine (50.0, 48000.0, 1.0, 24000);
        auto right = sine (50.0, 48000.0, 0.7, 24000);
        auto first = std::vector<double> (left.begin(), left.begin() + 12000);
        auto firstRight = std::vector<double> (right.begin(), right.begin() + 12000);
        slam.run (first, firstRight);
        changes[k] (slam.c->settings);
        auto second = std::vector<double> (left.begin() + 12000, left.end());
        auto secondRight = std::vector<double> (right.begin() + 12000, right.end());
        slam.run (second, secondRight);

        first.insert (first.end(), second.begin(), second.end());
        EXPECT_LT (largestStep (first, 6000), 0.02) << "change " << k;
    }
}
TEST (SlamCompressor, BlocksOfAnyLengthGiveTheSameSamples)
{
    // Parts of the compressor run over stretches of a block ahead of its
    // feedback loop; fed one sample at a time it runs in plain sample order.
    // Every block length must give the same bits, also while the controls
    // glide after a change of settings halfway (at a multiple of every length).
    using Settings = SlamCompressor::Settings;
    using Change = void (*) (Settings&);
    struct Case
    {
        const char* name;
        Change first, second;
    };
    const Case cases[] = {
        { "linked NORM, then LP LIM and the lowest opto threshold",
          [] (Settings& s) { s.fetThreshold = 2; }, [] (Settings& s) { s.fetMode = 2; s.elopThreshold = 0; } },
        { "unlinked AUTO HF on the 200 Hz side chain, then BOTH",
          [] (Settings& s) { s.link = false; s.elopMode = 0; s.sideChain = 2; s.fetThreshold = 3; }, [] (Settings& s) { s.fetMode = 3; } },
        { "CLIP release at 50 %, then the 100 Hz side chain and 6 dB more output",
          [] (Settings& s) { s.fetRelease = 0; s.fetMode = 0; s.fetThreshold = 1; }, [] (Settings& s) { s.sideChain = 1; s.slamOutput = 6.0; } },
        { "CLIP +18, then switched off",
          [] (Settings& s) { s.fetMode = 4; s.fetThreshold = 0; s.elopMode = 4; }, [] (Settings& s) { s.slamOn = false; } },
    };
    const int lengths[] = { 1, 3, 64, 192 };
    const auto inLeft = torvel::test::noise (11, 0.9, 3840);
    const auto inRight = torvel::test::noise (12, 0.6, inLeft.size());

    for (const auto& c : cases)
    {
        std::vector<double> firstLeft, firstRight;
        for (const int length : lengths)
        {
            Settings s;
            c.first (s);
            Slam slam (48000.0, s);
            auto left = inLeft, right = inRight;
            for (size_t k = 0; k < left.size(); k += (size_t) length)
            {
                if (k == left.size() / 2)
                    c.second (slam.c->settings);
                slam.c->process (left.data() + k, right.data() + k, (int) std::min ((size_t) length, left.size() - k));
            }
            if (length == lengths[0])
            {
                firstLeft = left;
                firstRight = right;
                continue;
            }
            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ (left[i], firstLeft[i]) << c.name << ", blocks of " << length << ", sample " << i;
                ASSERT_EQ (right[i], firstRight[i]) << c.name << ", blocks of " << length << ", sample " << i;
            }
        }
    }
}
} // namespace
