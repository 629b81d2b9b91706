#pragma once

#include <array>
#include <cstddef>

namespace torvel::firkernels
{
// Every partial sum lives in its own lane of a fixed-size inner loop, so the
// compiler keeps the lanes in vector registers and needs no reassociation
// (no fast-math). Leftover taps go to four lanes and then to a sum of their own:
// a runtime lane index would force the lanes out of registers, and a long
// scalar remainder would be one long chain of dependent adds. Long filters want
// many lanes to hide the adds' latency, short ones few.
template <std::size_t Width>
double reduce (std::array<double, Width> lane, double tail) noexcept
{
    for (std::size_t half = Width / 2; half > 0; half /= 2)
        for (std::size_t k = 0; k < half; ++k)
            lane[k] += lane[k + half];
    return lane[0] + tail;
}

/** Adds term (i) for i = 0 .. to - 1 into Width lanes while whole groups of
    Width remain, then into four lanes, then into tail. */
template <int Width, typename Term>
void accumulate (int to, Term term, std::array<double, (std::size_t) Width>& lane,
                 std::array<double, 4>& quad, double& tail) noexcept
{
    int i = 0;
    for (; i + Width <= to; i += Width)
        for (int k = 0; k < Width; ++k)
            lane[(std::size_t) k] += term (i + k);
    for (; i + 4 <= to; i += 4)
        for (int k = 0; k < 4; ++k)
            quad[(std::size_t) k] += term (i + k);
    for (; i < to; ++i)
        tail += term (i);
}

/** sum taps[i] * w[i], i < n. */
template <int Width>
double dot (const double* taps, int n, const double* w) noexcept
{
    std::array<double, (std::size_t) Width> lane {};
    std::array<double, 4> quad {};
    auto tail = 0.0;
    accumulate<Width> (n, [=] (int i) { return taps[i] * w[i]; }, lane, quad, tail);
    return reduce (lane, 0.0) + reduce (quad, tail);
}

/** The same for palindromic taps (taps[i] == taps[n - 1 - i]), given u, the
    window reversed (u[i] == w[n - 1 - i]): each tap multiplies the sum of two
    mirrored samples, half the products of dot(). */
template <int Width>
double foldedDot (const double* taps, int n, const double* w, const double* u) noexcept
{
    const int half = n / 2;
    std::array<double, (std::size_t) Width> lane {};
    std::array<double, 4> quad {};
    auto tail = n % 2 == 1 ? taps[half] * w[half] : 0.0;
    accumulate<Width> (half, [=] (int i) { return taps[i] * (w[i] + u[i]); }, lane, quad, tail);
    return reduce (lane, 0.0) + reduce (quad, tail);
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
