#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace torvel::test
{
/** The response of the impulse response h at the normalised frequency f
    (cycles per sample of h's rate), by direct summation. */
inline std::complex<double> responseAt (const std::vector<double>& h, double f)
{
    std::complex<double> sum;
    const auto w = -2.0 * std::numbers::pi * f;
    for (size_t k = 0; k < h.size(); ++k)
        sum += h[k] * std::polar (1.0, w * (double) k);
    return sum;
}

inline double magnitudeAt (const std::vector<double>& h, double f)
{
    return std::abs (responseAt (h, f));
}

/** Magnitudes of the DFT of h zero-padded to size (a power of two), bins 0 .. size / 2. */
inline std::vector<double> magnitudeSpectrum (const std::vector<double>& h, size_t size)
{
    std::vector<std::complex<double>> x (size);
    for (size_t i = 0; i < h.size() && i < size; ++i)
        x[i] = h[i];

    for (size_t i = 1, j = 0; i < size; ++i)
    {
        auto bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t length = 2; length <= size; length <<= 1)
    {
        for (size_t start = 0; start < size; start += length)
        {
            for (size_t k = 0; k < length / 2; ++k)
            {
                // Twiddles computed directly: a running product would drift.
                const auto w = std::polar (1.0, -2.0 * std::numbers::pi * (double) k / (double) length);
                auto even = x[start + k];
                auto odd = w * x[start + k + length / 2];
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
        }
    }

    std::vector<double> magnitudes (size / 2 + 1);
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = std::abs (x[i]);
    return magnitudes;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}
} // namespace torvel::test
