/*
 * Supplies the delay figures that DspEngine adds up in coreLatency(). The minimum-phase resampler
 * is measured with an impulse, while the linear-phase and AD/DA delays are fixed numbers that have
 * to be kept in step with those stages.
 */
#include "Latency.h"

#include "oversampling/IirOversampler.h"

#include <cmath>
#include <vector>

namespace torvel
{
int factorIndex (int factor) noexcept
{
    return factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0));
}

double measureOversamplerLatency (int factor, bool linearPhase)
{
    if (factor <= 1)
        return 0.0;

    // Base-rate samples for factors 2, 4 and 8. The fractions matter: at factor 4, 192.5 plus 18 /
    // 4 is exactly 197, so no alignment step is needed.
    if (linearPhase)
        return factor < 4 ? 183.0 : (factor < 8 ? 192.5 : 195.75);

    constexpr int blockSize = 512;
    IirOversampler resampler;
    resampler.prepare (blockSize, factor);

    std::vector<double> input ((size_t) blockSize, 0.0), output ((size_t) blockSize, 0.0);
    double s0 = 0.0, s1 = 0.0;

    for (int block = 0; block < 8; ++block)
    {
        input[0] = block == 0 ? 1.0 : 0.0;
        const auto* up = resampler.upsample (0, input.data(), blockSize);
        resampler.downsample (0, up, output.data(), blockSize);

        for (int k = 0; k < blockSize; ++k)
        {
            s0 += output[(size_t) k];
            s1 += (double) (k + blockSize * block) * output[(size_t) k];
        }
    }

    resampler.release();
    // The centroid of the response; a silent output has none, and the test avoids dividing by
    // zero.
    return s0 == 0.0 ? 0.0 : s1 / s0;
}

int alignmentSteps (double latency, int factor) noexcept
{
    int best = 0;
    double bestDistance = 1.0;

    for (int i = 0; i < factor; ++i)
    {
        const double value = latency + (double) i / factor;
        const double distance = std::abs (value - std::round (value));
        if (distance < bestDistance - 1.0e-9)
        {
            bestDistance = distance;
            best = i;
        }
    }

    return best;
}

// The threshold applies to the running rate: 4 x 48 kHz is 192 kHz, giving 8 / 4 = 2, while 2 x 48
// kHz gives 7 / 2 = 3.5.
double addaSectionDelay (int factor, double baseRateHz) noexcept
{
    return (factor * baseRateHz >= 150000.0 ? 8.0 : 7.0) / factor;
}
} // namespace torvel
