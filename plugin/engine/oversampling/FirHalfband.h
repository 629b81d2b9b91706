#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace torvel
{
/** A doubled circular buffer of length L: every sample is stored twice, L apart,
    so the newest L samples are always one contiguous window, newest first.

    A second doubled buffer keeps the same samples oldest first, so the window
    read backwards is contiguous too: a symmetric filter can add mirrored
    samples with plain forward loads and halve its multiplications. */
struct FirDelayLine
{
    std::vector<double> buffer;  ///< 2 * length doubles, newest first
    std::vector<double> forward; ///< 2 * length doubles, oldest first
    int32_t length = 0;
    int32_t position = 0;
    int32_t forwardPosition = 0; ///< next write index into forward

    /** Stores x and returns the window: x followed by the length - 1 older samples. */
    const double* push (double x) noexcept
    {
        const auto p = (position == 0 ? length : position) - 1;
        buffer[(size_t) p] = x;
        buffer[(size_t) (p + length)] = x;
        position = p;

        forward[(size_t) forwardPosition] = x;
        forward[(size_t) (forwardPosition + length)] = x;
        forwardPosition = forwardPosition + 1 == length ? 0 : forwardPosition + 1;
        return buffer.data() + p;
    }

    /** After a push: u with u[i] = window[skip + n - 1 - i] for i < n
        (n + skip <= length), i.e. window[skip .. skip + n - 1] reversed. */
    const double* mirrored (int n, int skip) const noexcept
    {
        return forward.data() + forwardPosition + length - n - skip;
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0);
        std::fill (forward.begin(), forward.end(), 0.0);
        position = 0;
        forwardPosition = 0;
    }
};

/** One 2x polyphase FIR stage of one channel and direction. */
struct FirHalfband
{
    std::vector<double> evenTaps; ///< h[0], h[2], ... : a + 1 taps
    std::vector<double> oddTaps;  ///< h[1], h[3], ... : a taps, or none when that branch is a pure delay
    int32_t halfLength = 0;       ///< a, the centre index of the filter
    bool evenPalindromic = false; ///< even taps read the same backwards (a symmetric filter)
    bool oddPalindromic = false;

    FirDelayLine upLine;      ///< input history of the upsampler
    FirDelayLine earlierLine; ///< downsampler: the earlier sample of each input pair
    FirDelayLine laterLine;   ///< downsampler: the later sample of each input pair
};
} // namespace torvel
