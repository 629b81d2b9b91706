#pragma once

#include <array>
#include <cstddef>

namespace torvel::firkernels
{
// Every partial sum lives in its own lane of a fixed-size inner loop, so the
// compiler keeps the lanes in vector registers and needs no reassociation
// (no fast-math). Leftover taps get a sum of their own: a runtime lane index
// would force the lanes out of registers. Long filters want many lanes to hide
// the adds' latency, short ones few, so that most taps still go through lanes.
template <std::size_t Width>
double reduce (std::array<double, Width> lane, double tail) noexcept
{
    for (std::size_t half = Width / 2; half > 0; half /= 2)
        for (std::size_t k = 0; k < half; ++k)
            lane[k] += lane[k + half];
    return lane[0] + tail;
}

/** sum taps[i] * w[i], i < n. */
template <int Width>
double dot (const double* taps, int n, const double* w) noexcept
{
    std::array<double, (std::size_t) Width> lane {};
    int i = 0;
    for (; i + Width <= n; i += Width)
        for (int k = 0; k < Width; ++k)
            lane[(std::size_t) k] += taps[i + k] * w[i + k];

    auto tail = 0.0;
    for (; i < n; ++i)
        tail += taps[i] * w[i];
    return reduce (lane, tail);
}

/** The same for palindromic taps (taps[i] == taps[n - 1 - i]), given u, the
    window reversed (u[i] == w[n - 1 - i]): each tap multiplies the sum of two
    mirrored samples, half the products of dot(). */
template <int Width>
double foldedDot (const double* taps, int n, const double* w, const double* u) noexcept
{
    const int half = n / 2;
    std::array<double, (std::size_t) Width> lane {};
    int i = 0;
    for (; i + Width <= half; i += Width)
        for (int k = 0; k < Width; ++k)
            lane[(std::size_t) k] += taps[i + k] * (w[i + k] + u[i + k]);

    auto tail = 0.0;
    for (; i < half; ++i)
        tail += taps[i] * (w[i] + u[i]);
    if (n % 2 == 1)
        tail += taps[half] * w[half];
    return reduce (lane, tail);
}

/** foldedDot() when u is given, else dot(), with lanes to suit n. */
inline double convolve (const double* taps, int n, const double* w, const double* u) noexcept
{
    constexpr int longFilter = 64;
    if (u != nullptr)
        return n >= longFilter ? foldedDot<16> (taps, n, w, u) : foldedDot<4> (taps, n, w, u);
    return n >= longFilter ? dot<16> (taps, n, w) : dot<4> (taps, n, w);
}

inline bool isPalindrome (const double* taps, int n) noexcept
{
    for (int i = 0; i < n / 2; ++i)
        if (taps[i] != taps[n - 1 - i])
            return false;
    return true;
}
} // namespace torvel::firkernels
