#pragma once

#include <array>
#include <cstddef>

namespace torvel::firkernels
{
// Every partial sum lives in its own lane of a fixed-size inner loop, so the
// compiler keeps the lanes in vector registers and needs no reassociation
// (no fast-math). Leftover taps get a sum of their own: a runtime lane index
// would force the lanes out of registers.
constexpr int width = 16;

inline double reduce (std::array<double, width> lane, double tail) noexcept
{
    for (int half = width / 2; half > 0; half /= 2)
        for (int k = 0; k < half; ++k)
            lane[(std::size_t) k] += lane[(std::size_t) (k + half)];
    return lane[0] + tail;
}

/** sum taps[i] * w[i], i < n. */
inline double dot (const double* taps, int n, const double* w) noexcept
{
    std::array<double, width> lane {};
    int i = 0;
    for (; i + width <= n; i += width)
        for (int k = 0; k < width; ++k)
            lane[(std::size_t) k] += taps[i + k] * w[i + k];

    auto tail = 0.0;
    for (; i < n; ++i)
        tail += taps[i] * w[i];
    return reduce (lane, tail);
}

/** The same for palindromic taps (taps[i] == taps[n - 1 - i]), given u, the
    window reversed (u[i] == w[n - 1 - i]): each tap multiplies the sum of two
    mirrored samples, half the products of dot(). */
inline double foldedDot (const double* taps, int n, const double* w, const double* u) noexcept
{
    const int half = n / 2;
    std::array<double, width> lane {};
    int i = 0;
    for (; i + width <= half; i += width)
        for (int k = 0; k < width; ++k)
            lane[(std::size_t) k] += taps[i + k] * (w[i + k] + u[i + k]);

    auto tail = 0.0;
    for (; i < half; ++i)
        tail += taps[i] * (w[i] + u[i]);
    if (n % 2 == 1)
        tail += taps[half] * w[half];
    return reduce (lane, tail);
}

inline bool isPalindrome (const double* taps, int n) noexcept
{
    for (int i = 0; i < n / 2; ++i)
        if (taps[i] != taps[n - 1 - i])
            return false;
    return true;
}
} // namespace torvel::firkernels
