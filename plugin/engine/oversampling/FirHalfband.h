#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace torvel
{
/** A doubled circular buffer of length L: every sample is stored twice, L apart,
    so the newest L samples are always one contiguous window, newest first. */
struct FirDelayLine
{
    std::vector<double> buffer; ///< 2 * length doubles
    int32_t length = 0;
    int32_t position = 0;

    /** Stores x and returns the window: x followed by the length - 1 older samples. */
    const double* push (double x) noexcept
    {
        const auto p = (position == 0 ? length : position) - 1;
        buffer[(size_t) p] = x;
        buffer[(size_t) (p + length)] = x;
        position = p;
        return buffer.data() + p;
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0);
        position = 0;
    }
};

/** One 2x polyphase FIR stage of one channel and direction. */
struct FirHalfband
{
    std::vector<double> evenTaps; ///< h[0], h[2], ... : a + 1 taps
    std::vector<double> oddTaps;  ///< h[1], h[3], ... : a taps, or none when that branch is a pure delay
    int32_t halfLength = 0;       ///< a, the centre index of the filter

    FirDelayLine upLine;      ///< input history of the upsampler
    FirDelayLine earlierLine; ///< downsampler: the earlier sample of each input pair
    FirDelayLine laterLine;   ///< downsampler: the later sample of each input pair
};
} // namespace torvel
