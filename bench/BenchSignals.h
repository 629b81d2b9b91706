#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace torvel::bench
{
/** Loud stereo noise, gently low-passed so most of its energy lies in the
    audible band, clamped to ±2 (peaks near and above full scale). */
inline void fillLoudNoise (std::vector<double>& left, std::vector<double>& right, std::size_t length,
                           unsigned seed, double sigma)
{
    std::mt19937 generator (seed);
    std::normal_distribution<double> gaussian (0.0, sigma);
    left.resize (length);
    right.resize (length);
    double l = 0.0, r = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        l = 0.6 * l + gaussian (generator);
        r = 0.6 * r + gaussian (generator);
        left[i] = std::clamp (l, -2.0, 2.0);
        right[i] = std::clamp (r, -2.0, 2.0);
    }
}
} // namespace torvel::bench
