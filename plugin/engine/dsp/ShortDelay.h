#pragma once

#include <array>
#include <cstddef>

namespace torvel
{
/** A short integer delay: write the sample, read the one delay slots back.
    Size is a power of two; a delay of 0 returns the sample just written. */
template <int Size>
struct ShortDelay
{
    static_assert ((Size & (Size - 1)) == 0, "Size must be a power of two");

    std::array<double, (size_t) Size> ring {};
    int writeIndex = 0;
    int delay = 0;

    double process (double x) noexcept
    {
        ring[(size_t) writeIndex] = x;
        const double y = ring[(size_t) ((writeIndex - delay) & (Size - 1))];
        writeIndex = (writeIndex + 1) & (Size - 1);
        return y;
    }

    void clear() noexcept
    {
        ring.fill (0.0);
        writeIndex = 0;
    }
};

/** The dry delay of a colour stage (0 to 7 samples). */
using DryDelay = ShortDelay<8>;

/** The engine's alignment delays (0 to 31 samples). */
using AlignmentDelay = ShortDelay<32>;
} // namespace torvel
