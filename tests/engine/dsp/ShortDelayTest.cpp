// The short delay's block form against its sample-by-sample form: the same
// samples out, and the same ring and write position for what follows.

#include "dsp/ShortDelay.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST (ShortDelay, ABlockInPlaceIsTheSamplesOneByOne)
{
    // Blocks shorter than the delay, as long, longer than the ring, and empty.
    const int blocks[] = { 1, 3, 0, 7, 8, 9, 20, 2, 5 };
    for (const int delay : { 0, 1, 3, 7 })
    {
        SCOPED_TRACE ("delay " + std::to_string (delay));
        torvel::ShortDelay<8> byBlock, bySample;
        byBlock.delay = bySample.delay = delay;
        auto x = torvel::test::noise (5, 1.0, 200);
        auto expected = x;
        for (size_t start = 0, b = 0; start < x.size(); ++b)
        {
            const int n = std::min (blocks[b % std::size (blocks)], (int) (x.size() - start));
            byBlock.process (x.data() + start, n);
            for (int i = 0; i < n; ++i)
                expected[start + (size_t) i] = bySample.process (expected[start + (size_t) i]);
            start += (size_t) n;
            ASSERT_EQ (byBlock.ring, bySample.ring);
            ASSERT_EQ (byBlock.writeIndex, bySample.writeIndex);
        }
        ASSERT_EQ (x, expected);
    }
}
} // namespace
