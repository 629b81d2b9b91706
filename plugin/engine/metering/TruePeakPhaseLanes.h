#pragma once

// The body of the true-peak interpolation kernels, compiled once per
// instruction set (each in a file of its own with that set's options). Lanes
// names a vector of Lanes::width doubles; give it internal linkage in each
// file, so that no two instruction sets share an instance.

#include <cmath>
#include <cstring>

namespace torvel::truepeak
{
template <typename Lanes, int P, int T>
void phaseMagnitudes (const double* tapMajor, const double* recent, double* magnitudes) noexcept
{
    using V = typename Lanes::V;
    constexpr int width = Lanes::width;
    constexpr int groups = P / width;
    static_assert (P % width == 0 && T % 2 == 0);

    // Newest sample first, with even and odd taps in separate sums so no
    // addition waits on the one before.
    V even[groups] = {}, odd[groups] = {};
    for (int j = 0; j < T; j += 2)
    {
        const V both0 = Lanes::broadcast (recent[T - 1 - j]);
        const V both1 = Lanes::broadcast (recent[T - 2 - j]);
        const double* column0 = tapMajor + j * P;
        const double* column1 = column0 + P;
        for (int q = 0; q < groups; ++q)
        {
            V taps0, taps1;
            std::memcpy (&taps0, column0 + width * q, sizeof (V));
            std::memcpy (&taps1, column1 + width * q, sizeof (V));
            even[q] += taps0 * both0;
            odd[q] += taps1 * both1;
        }
    }
    for (int q = 0; q < groups; ++q)
    {
        const V sum = even[q] + odd[q];
        for (int k = 0; k < width; ++k)
            magnitudes[width * q + k] = std::abs (sum[k]);
    }
}
} // namespace torvel::truepeak
