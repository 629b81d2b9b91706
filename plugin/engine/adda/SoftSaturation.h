#pragma once

#include "dsp/DelayLines.h"

namespace torvel
{
/** The AD/DA soft saturation ("+3 dB", "+6 dB" or off). Always delays by half
    a sample through its allpass, whether saturating or not. */
struct SoftSaturation
{
    HalfSampleAllpass allpassLeft, allpassRight;
    double crossfade = 0.0, step = 1.0, target = 0.0;
    int mode = 0, pendingMode = 0;

    /** Stores the 20 ms step, clears state and settles on the pending mode. */
    void settle (double crossfadeStep) noexcept
    {
        step = crossfadeStep;
        allpassLeft.clear();
        allpassRight.clear();
        mode = pendingMode;
        crossfade = target = mode != 0 ? 1.0 : 0.0;
    }

    /** TODO: the saturation curve; until it lands every sample only passes the
        half-sample allpass (the stage's idle path). */
    void process (double* left, double* right, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] = allpassLeft.process (left[i]);
            right[i] = allpassRight.process (right[i]);
        }
    }
};
} // namespace torvel
