#include "Ditherer.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
/** Error-feedback taps of the noise shaper, newest error first: they move
    the requantisation noise out of the band where hearing is most sensitive. */
constexpr std::array<double, 9> shaperTaps { 2.412, -3.37, 3.937, -4.174, 3.353, -2.205, 1.281, -0.569, 0.0847 };

/** Rounds v to a multiple of step (halves away from zero) within [-1, 1 - step]. */
double quantise (double v, double step) noexcept
{
    return std::clamp (std::round (v / step) * step, -1.0, 1.0 - step);
}
} // namespace

void Ditherer::process (double* leftSamples, double* rightSamples, int n) noexcept
{
    if (bits >= 32)
        return;

    const double step = std::ldexp (1.0, 1 - bits);
    // The shaper's curve is tuned for 44.1 and 48 kHz; above that its noise
    // would land in the audible band, so the plain high-passed dither runs.
    const int mode = dither == 3 && sampleRate > 50000.0 ? 2 : dither;

    if (mode == 1)
    {
        processTpdf (leftSamples, n, step);
        processTpdf (rightSamples, n, step);
        return;
    }
    processHighPassed (left, leftSamples, n, step, mode);
    processHighPassed (right, rightSamples, n, step, mode);
}

void Ditherer::processTpdf (double* samples, int n, double step) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double u1 = nextUniform();
        const double u2 = nextUniform();
        samples[i] = quantise (samples[i] + (u1 - u2) * step, step);
    }
}

void Ditherer::processHighPassed (Channel& channel, double* samples, int n, double step, int mode) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        double noise = 0.0;
        if (mode != 0)
        {
            // The difference of successive uniforms: triangular, tilted up.
            const double u = nextUniform();
            noise = (u - channel.previousNoise) * step;
            channel.previousNoise = u;
        }

        double shaped = samples[i];
        if (mode == 3)
        {
            // Newest error first; the history index points at the oldest.
            double feedback = 0.0;
            int index = channel.historyIndex;
            for (const double tap : shaperTaps)
            {
                index = index == 0 ? 8 : index - 1;
                feedback += tap * channel.errorHistory[(size_t) index];
            }
            shaped -= feedback;
        }

        const double y = quantise (shaped + noise, step);
        if (mode == 3)
        {
            channel.errorHistory[(size_t) channel.historyIndex] = std::clamp (y - shaped, -4.0 * step, 4.0 * step);
            channel.historyIndex = channel.historyIndex == 8 ? 0 : channel.historyIndex + 1;
        }
        samples[i] = y;
    }
}
} // namespace torvel
