/*
 * Drives an oversampler type chosen by the caller with seeded noise and compares the results bit
 * for bit. The round trip cuts the signal into blocks and relies on the object to carry its filter
 * state from one block to the next, so the independence check gives each run a fresh object.
 */
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace torvel::test
{
// The same seed repeats the same samples within [-1, 1), which is what makes exact comparison
// between runs possible.
inline std::vector<double> noise (size_t count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (count);
    for (auto& v : x)
        v = dist (generator);
    return x;
}

/** Runs both channels up and down in blocks whose sizes come from nextSize and
    returns channel 0's output. */
template <typename Oversampler, typename NextSize>
std::vector<double> roundTripLeft (Oversampler& os, const std::vector<double>& left,
                                   const std::vector<double>& right, NextSize nextSize)
{
    std::vector<double> out (left.size()), rightOut (right.size());
    for (size_t done = 0; done < left.size();)
    {
        // nextSize must return at least 1, since a 0 would leave done where it is and loop
        // forever. The last block is cut to what is left: 4096 samples in blocks of 100 end with
        // one of 96.
        auto n = std::min ((size_t) nextSize(), left.size() - done);
        auto* upL = os.upsample (0, left.data() + done, (int) n);
        // Channel 1's upsample may reuse the buffer upL points into, so the left samples are
        // copied out first; 100 samples at 3 stages make 800.
        std::vector<double> wetL (upL, upL + n * (size_t) (1 << os.stageCount));
        auto* upR = os.upsample (1, right.data() + done, (int) n);
        os.downsample (0, wetL.data(), out.data() + done, (int) n);
        os.downsample (1, upR, rightOut.data() + done, (int) n);
        done += n;
    }
    return out;
}

/** Any block size up to maxBlock gives the one-long-block result, and channel 1's
    signal never reaches channel 0. */
template <typename Oversampler, typename Prepare>
void expectBlockAndChannelIndependence (Prepare prepare)
{
    constexpr int maxBlock = 256;
    const auto left = noise (4096, 1);
    const auto right = noise (4096, 2);
    const std::vector<double> silence (left.size(), 0.0);

    for (int stages = 0; stages <= 3; ++stages)
    {
        SCOPED_TRACE ("stages " + std::to_string (stages));
        Oversampler reference, chopped, alone;
        for (auto* os : { &reference, &chopped, &alone })
            prepare (*os, maxBlock, stages);

        auto whole = roundTripLeft (reference, left, right, [] { return maxBlock; });
        std::mt19937 generator (7);
        std::uniform_int_distribution<int> sizes (1, maxBlock);
        auto pieces = roundTripLeft (chopped, left, right, [&] { return sizes (generator); });
        // With silence on the right, a leak from channel 1 would make this run differ from the
        // first.
        auto leftOnly = roundTripLeft (alone, left, silence, [] { return 100; });

        EXPECT_EQ (whole, pieces);
        EXPECT_EQ (whole, leftOnly);
    }
}
/** With no stage in use both directions copy their input exactly. */
template <typename Oversampler>
void expectCopiesBothWays (Oversampler& os, int channel)
{
    // The stage count must already be 0, as 256 samples are read back from upsample, one for each
    // input sample.
    const auto x = noise (256, 3);
    const auto* up = os.upsample (channel, x.data(), 256);
    std::vector<double> upCopy (up, up + 256), down (256);
    os.downsample (channel, upCopy.data(), down.data(), 256);
    EXPECT_EQ (upCopy, x);
    EXPECT_EQ (down, x);
}
} // namespace torvel::test
