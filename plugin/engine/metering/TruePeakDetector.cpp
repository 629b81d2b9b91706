#include "TruePeakDetector.h"

#include "dsp/BesselI0.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
// The detectors' window uses exactly the first 50 terms of the I0 series.
double besselI0FiftyTerms (double x) noexcept
{
    return besselI0Series (x, 49, 0.0);
}

// The parabola through the largest phase and its neighbours rises at most an
// eighth above it; a running value this many times the largest phase cannot
// be exceeded.
constexpr double parabolaMargin = 1.13;
} // namespace

template <int P, int T, double C, double S, double H, double Beta>
void TruePeakDetector<P, T, C, S, H, Beta>::design() noexcept
{
    table = {};
    tapMajor = {};
    bound = 0.0;
    magnitudes = truepeak::bestPhaseMagnitudes<P, T>();
    reset();

    const auto pi = std::numbers::pi;
    const auto windowNorm = besselI0FiftyTerms (Beta);
    for (int p = 0; p < P; ++p)
    {
        auto& phase = table[(size_t) p];
        auto sum = 0.0;
        for (int j = 0; j < T; ++j)
        {
            const auto t = p + P * j - C;
            const auto x = t * S;
            const auto sinc = std::abs (x) < 1.0e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
            const auto u = t / H;
            const auto window = besselI0FiftyTerms (Beta * std::sqrt (std::max (0.0, 1.0 - u * u))) / windowNorm;
            phase[(size_t) j] = sinc * window;
            sum += phase[(size_t) j];
        }
        auto absoluteSum = 0.0;
        for (auto& tap : phase)
        {
            tap /= sum;
            absoluteSum += std::abs (tap);
        }
        bound = std::max (bound, absoluteSum);
        for (int j = 0; j < T; ++j)
            tapMajor[(size_t) j][(size_t) p] = phase[(size_t) j];
    }
    bound *= 1.13;
}

template <int P, int T, double C, double S, double H, double Beta>
void TruePeakDetector<P, T, C, S, H, Beta>::reset() noexcept
{
    history = {};
    position = 0;
}

template <int P, int T, double C, double S, double H, double Beta>
double TruePeakDetector<P, T, C, S, H, Beta>::detect (double x, double r) noexcept
{
    history[(size_t) position] = x;
    history[(size_t) (position + T)] = x;
    position = position + 1 == T ? 0 : position + 1;

    // Oldest to newest, without wrapping.
    const auto* recent = history.data() + position;

    if (r >= 0.0)
    {
        // Four running maxima side by side instead of one long dependent chain.
        std::array<double, 4> largest {};
        for (int i = 0; i < T; i += 4)
            for (int k = 0; k < 4 && i + k < T; ++k)
                largest[(size_t) k] = std::max (largest[(size_t) k], std::abs (recent[i + k]));
        const auto m = std::max (std::max (largest[0], largest[1]), std::max (largest[2], largest[3]));
        if (r >= m * bound)
            return 0.0;
    }

    std::array<double, P> y;
    magnitudes (tapMajor[0].data(), recent, y.data());

    if (r >= 0.0)
    {
        // On busy material most samples end here, before the choice of
        // phase, whose branches the processor cannot foresee.
        auto largest = y[0];
        for (int p = 1; p < P; ++p)
            largest = std::max (largest, y[(size_t) p]);
        if (r >= parabolaMargin * largest)
            return 0.0;
    }

    // The earliest phase wins a tie.
    auto m = std::max (y[0], 0.0);
    int k = 0;
    for (int p = 1; p < P; ++p)
    {
        if (y[(size_t) p] > m)
        {
            m = y[(size_t) p];
            k = p;
        }
    }

    if (k > 0 && k < P - 1)
    {
        const auto a = y[(size_t) (k - 1)];
        const auto b = y[(size_t) (k + 1)];
        const auto d = a - 2.0 * m + b;
        if (d < 0.0)
            m -= 0.25 * (a - b) * (0.5 * (a - b) / d);
    }
    return m;
}

template class TruePeakDetector<8, 32, 127.5, 0.125, 128.5, 9.0>;
template class TruePeakDetector<4, 12, 23.5, 0.25, 24.5, 8.0>;
} // namespace torvel
