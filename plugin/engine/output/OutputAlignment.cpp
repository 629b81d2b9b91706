/*
 * Delays the processed and the dry signal by separate amounts, then crossfades and scales them
 * sample by sample. The rings, the write index and the fades carry over from one process call to
 * the next, so block sizes may vary. process indexes the rings unchecked and needs prepare before
 * it.
 */
#include "OutputAlignment.h"

#include "dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void OutputAlignment::prepare (double baseRateHz, int ringLength)
{
    // The write index keeps its old value here; reset must follow, or a shorter ring could be
    // written past its end.
    for (auto* ring : { &dryLeft, &dryRight, &wetLeft, &wetRight })
        ring->assign ((size_t) ringLength, 0.0);

    configFade.step = rampStep (0.008, baseRateHz);
    bypassFade.step = rampStep (0.02, baseRateHz);
}

void OutputAlignment::reset (bool bypassed) noexcept
{
    for (auto* ring : { &dryLeft, &dryRight, &wetLeft, &wetRight })
        std::fill (ring->begin(), ring->end(), 0.0);
    writeIndex = 0;

    configFade.settle (1.0);
    bypassFade.settle (bypassed ? 1.0 : 0.0);
}

void OutputAlignment::clearProcessed() noexcept
{
    // The write index stays, because the dry rings share it and play on undisturbed.
    std::fill (wetLeft.begin(), wetLeft.end(), 0.0);
    std::fill (wetRight.begin(), wetRight.end(), 0.0);
}

void OutputAlignment::process (double* left, double* right, const double* dryInputLeft, const double* dryInputRight,
                               int n, int wetDelay, int dryDelay, bool bypassed) noexcept
{
    const int length = (int) wetLeft.size();
    bypassFade.target = bypassed ? 1.0 : 0.0;

    int w = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        // Stored before the read below, so a delay of 0 returns the sample just taken.
        wetLeft[(size_t) w] = left[i];
        wetRight[(size_t) w] = right[i];
        dryLeft[(size_t) w] = dryInputLeft[i];
        dryRight[(size_t) w] = dryInputRight[i];

        // Both delays are below the ring length, so one wrap suffices.
        const auto wi = (size_t) (w >= wetDelay ? w - wetDelay : w + length - wetDelay);
        // With length 100, w 10 and a delay of 30, this reads index 80.
        const auto di = (size_t) (w >= dryDelay ? w - dryDelay : w + length - dryDelay);
        w = w + 1 == length ? 0 : w + 1;

        const double gain = configFade.next();
        const double mix = bypassFade.next();

        // Exact at both ends: fully processed is the wet sample itself, fully
        // bypassed the dry one.
        const auto blend = [mix] (double dry, double wet)
        {
            // The end cases also keep the other path out: a NaN in the wet ring cannot spoil a
            // full bypass, though NaN times 0 would.
            return mix == 0.0 ? wet : (mix == 1.0 ? dry : dry + (wet - dry) * (1.0 - mix));
        };
        const double l = blend (dryLeft[di], wetLeft[wi]);
        const double r = blend (dryRight[di], wetRight[wi]);
        left[i] = std::isfinite (l) ? l * gain : 0.0;
        right[i] = std::isfinite (r) ? r * gain : 0.0;
    }

    writeIndex = w;
}
} // namespace torvel
