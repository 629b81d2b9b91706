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

    /** process() over count samples in place: the same samples out and the
        same ring and write position after, moved as whole stretches. */
    void process (double* x, int count) noexcept
    {
        const int head = delay < count ? delay : count;
        double early[Size];
        for (int i = 0; i < head; ++i)
            early[i] = ring[(size_t) ((writeIndex + i - delay) & (Size - 1))];
        for (int k = count > Size ? count - Size : 0; k < count; ++k)
            ring[(size_t) ((writeIndex + k) & (Size - 1))] = x[k];
        if (head > 0)
        {
            for (int i = count - 1; i >= head; --i)
                x[i] = x[i - delay];
            for (int i = 0; i < head; ++i)
                x[i] = early[i];
        }
        writeIndex = (writeIndex + count) & (Size - 1);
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
