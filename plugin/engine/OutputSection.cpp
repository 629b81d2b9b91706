// One sub-block of the block loop, second half: back to the base rate, the
// AD/DA limiters and dither, the non-finite guard, latency alignment, bypass
// and configuration fades, and the output meter.
#include "DspEngine.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
bool allFinite (const double* left, const double* right, int n) noexcept
{
    bool finite = true;
    for (int i = 0; i < n; ++i)
        finite &= std::isfinite (left[i] + right[i]);
    return finite;
}

void raiseTo (std::atomic<float>& reading, float value) noexcept
{
    auto stored = reading.load();
    while (value > stored && ! reading.compare_exchange_weak (stored, value))
    {
    }
}
} // namespace

void DspEngine::finishSubBlock (double* wetLeft, double* wetRight, int n) noexcept
{
    const int count = n * config.factor;
    if (config.factor >= 2 && fractionAlign[0].delay != 0)
        for (int i = 0; i < count; ++i)
        {
            wetLeft[i] = fractionAlign[0].process (wetLeft[i]);
            wetRight[i] = fractionAlign[1].process (wetRight[i]);
        }

    double* left = blockLeft.data();
    double* right = blockRight.data();
    if (config.linearPhase)
    {
        fir.downsample (0, wetLeft, left, n);
        fir.downsample (1, wetRight, right, n);
    }
    else
    {
        iir.downsample (0, wetLeft, left, n);
        iir.downsample (1, wetRight, right, n);
    }

    // Checked before the limiters too: they turn non-finite samples into 0,
    // which would otherwise hide a broken state upstream for good.
    bool broken = ! allFinite (left, right, n);

    if (config.adda)
    {
        if (config.truePeakMode)
            limiter.process (left, right, n);
        else
            limiter.processLowLatency (left, right, n);

        ditherer.process (left, right, n);
        raiseTo (meters.ceiling, (float) limiter.gainReductionDb);
        broken = broken || ! allFinite (left, right, n);
    }

    if (broken)
        recoverFromNonFinite (left, right, n);

    alignToLatency (n);
    outputMeter.process (left, right, n);
}

void DspEngine::alignToLatency (int n) noexcept
{
    auto& rings = latencyRings;
    const int length = (int) rings.wetLeft.size();
    const int wetDelay = lockDelay;
    const int dryDelay = outputLatency;
    bypassFade.target = settings.bypass ? 1.0 : 0.0;

    int w = rings.writeIndex;
    for (int i = 0; i < n; ++i)
    {
        rings.wetLeft[(size_t) w] = blockLeft[(size_t) i];
        rings.wetRight[(size_t) w] = blockRight[(size_t) i];
        rings.dryLeft[(size_t) w] = inputLeft[(size_t) i];
        rings.dryRight[(size_t) w] = inputRight[(size_t) i];

        // Both delays are below the ring length, so one wrap suffices.
        const auto wi = (size_t) (w >= wetDelay ? w - wetDelay : w + length - wetDelay);
        const auto di = (size_t) (w >= dryDelay ? w - dryDelay : w + length - dryDelay);
        w = w + 1 == length ? 0 : w + 1;

        configFade.gain = rampToward (configFade.gain, configFade.target, configFade.step);
        bypassFade.mix = rampToward (bypassFade.mix, bypassFade.target, bypassFade.step);
        const double mix = bypassFade.mix;
        const double gain = configFade.gain;

        // Exact at both ends: fully processed is the wet sample itself, fully
        // bypassed the dry one.
        const auto blend = [mix] (double dry, double wet)
        {
            return mix == 0.0 ? wet : (mix == 1.0 ? dry : dry + (wet - dry) * (1.0 - mix));
        };
        const double l = blend (rings.dryLeft[di], rings.wetLeft[wi]);
        const double r = blend (rings.dryRight[di], rings.wetRight[wi]);
        blockLeft[(size_t) i] = std::isfinite (l) ? l * gain : 0.0;
        blockRight[(size_t) i] = std::isfinite (r) ? r * gain : 0.0;
    }

    rings.writeIndex = w;
}
} // namespace torvel
