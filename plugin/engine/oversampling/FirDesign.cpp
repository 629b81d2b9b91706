/*
 * Builds the resampler's tap arrays as windowed sincs: an ideal low-pass is sampled around its
 * centre tap, weighted by a Kaiser window, then rescaled so that the taps of one parity, a
 * polyphase branch, sum to 0.5. Both designers share the window and the scaling, and no state is
 * kept between calls.
 */
#include "FirDesign.h"

#include "dsp/BesselI0.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvel
{
namespace
{
double kaiserWindow (double beta, double distance, double halfLength)
{
    auto u = distance / halfLength;
    return I0 (beta * std::sqrt (std::max (0.0, 1.0 - u * u))) / I0 (beta);
}

void scaleBranch (std::vector<double>& h, size_t first, double target)
{
    auto sum = 0.0;
    for (auto i = first; i < h.size(); i += 2)
        sum += h[i];
    auto scale = target / sum;
    for (auto i = first; i < h.size(); i += 2)
        h[i] *= scale;
}
} // namespace

double I0 (double x)
{
    return besselI0Series (x, 199, 1.0e-17);
}

std::vector<double> designFirStage0()
{
    constexpr int centre = 183;
    constexpr double beta = 13.36726;
    constexpr double cutoff = 0.4767573696145125;       // 21025 / 44100
    constexpr double cutoffRadians = 1.4977774499257461; // pi * cutoff

    std::vector<double> h (2 * centre + 1);
    for (int j = 0; j < (int) h.size(); ++j)
    {
        const auto t = (double) (j - centre);
        // At t = 0 the quotient is 0 / 0; its limit, cutoffRadians / pi, is cutoff.
        const auto ideal = j == centre ? cutoff : std::sin (cutoffRadians * t) / (std::numbers::pi * t);
        h[(size_t) j] = kaiserWindow (beta, t, centre) * ideal;
    }

    scaleBranch (h, 0, 0.5);
    scaleBranch (h, 1, 0.5);

    // Scaling may break the mirror image by an ulp; the delay must stay exact.
    for (int i = 0; i < centre; ++i)
        h[(size_t) (2 * centre - i)] = h[(size_t) i];
    return h;
}

std::vector<double> designKaiserHalfband (int halfLength, double attenuationDb)
{
    const auto a = std::max (halfLength, 0);
    const auto A = attenuationDb;
    // For 130 dB this gives 0.1102 * 121.3 = 13.36726, the beta of the first stage.
    const auto beta = A > 50.0 ? 0.1102 * (A - 8.7)
                    : (A >= 21.0 ? 0.5842 * std::pow (A - 21.0, 0.4) + 0.07886 * (A - 21.0) : 0.0);

    std::vector<double> h ((size_t) (2 * a + 1), 0.0);
    h[(size_t) a] = 0.5;
    for (int i = 0; i < (int) h.size(); ++i)
    {
        const auto d = i - a;
        if (d % 2 == 0)
            continue;
        const auto x = d * std::numbers::pi;
        h[(size_t) i] = kaiserWindow (beta, d, a) * std::sin (x / 2.0) / x;
    }

    // With an odd a, such as 19, the side taps sit at even indices, so this leaves the centre tap
    // at exactly 0.5.
    scaleBranch (h, 0, 0.5);
    return h;
}
} // namespace torvel
