#pragma once

#include "dsp/DelayLines.h"

namespace torvel
{
/** The oversampled ceiling clipper at the end of the AD/DA colour section. */
struct CeilingClipper
{
    double knee = 0.3;
    HalfSampleAllpass allpassLeft, allpassRight;
    double currentCeiling = 1.0, targetCeiling = 1.0, pole = 0.0;
    double storedCeiling = 1.0;

    /** Stores the 20 ms ceiling pole, clears state and settles the ceiling. */
    void settle (double ceilingPole) noexcept
    {
        pole = ceilingPole;
        allpassLeft.clear();
        allpassRight.clear();
        currentCeiling = targetCeiling = storedCeiling;
    }

    /** TODO: the antialiased clip residual; until it lands every sample only
        passes the half-sample alignment (the clipper's linear region). */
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
