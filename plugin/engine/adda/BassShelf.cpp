/*
 * Adds a fixed low shelf to a stereo signal and fades it in and out to avoid clicks. prepare()
 * designs both filters and jumps to the current switch state; process() then follows later changes
 * of the switch.
 */
#include "BassShelf.h"

#include "dsp/Ramps.h"

#include <cmath>

namespace torvel
{
namespace
{
/** Cookbook low shelf at 120 Hz, +2 dB below it (A = 10^(2/40)), slope 1. */
void designShelf (Biquad& b, double fs) noexcept
{
    constexpr double A = 1.1220184543019633;
    // The limit keeps the corner below half the sample rate.
    const double w0 = 2.0 * 3.141592653589793 * std::fmin (120.0, 0.49 * fs) / fs;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) / std::sqrt (2.0);
    const double twoRootAAlpha = 2.0 * std::sqrt (A) * alpha;
    // The coefficients are divided by a0, so the filter needs no a0 of its own.
    const double a0 = (A + 1.0) + (A - 1.0) * c + twoRootAAlpha;
    b.b0 = A * ((A + 1.0) - (A - 1.0) * c + twoRootAAlpha) / a0;
    b.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
    b.b2 = A * ((A + 1.0) - (A - 1.0) * c - twoRootAAlpha) / a0;
    b.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
    b.a2 = ((A + 1.0) + (A - 1.0) * c - twoRootAAlpha) / a0;
}
} // namespace

void BassShelf::prepare (double fs) noexcept
{
    rate = fs;
    step = rampStep (0.02, fs);
    designShelf (shelfLeft, fs);
    designShelf (shelfRight, fs);
    shelfLeft.clear();
    shelfRight.clear();
    crossfade = target = on ? 1.0 : 0.0;
}

void BassShelf::process (double* left, double* right, int count) noexcept
{
    target = on ? 1.0 : 0.0;
    // Once fully faded out the signal passes untouched, and the cleared filters cannot bring old
    // audio back when switched on again.
    if (crossfade == 0.0 && target == 0.0)
    {
        shelfLeft.clear();
        shelfRight.clear();
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        crossfade = rampToward (crossfade, target, step);
        const double l = left[i], r = right[i];
        // At a crossfade of 0.25 the output is three quarters dry and one quarter shelved.
        left[i] = l + crossfade * (shelfLeft.process (l) - l);
        right[i] = r + crossfade * (shelfRight.process (r) - r);
    }
}
} // namespace torvel
