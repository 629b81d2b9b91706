/*
 * Limits both channels by adding an antialiased clip residual, scaled by a gliding ceiling, to an
 * allpassed copy of the input. prepare() sets the pole for the running rate and ends any glide;
 * process() loads the state into a pair kernel and stores it back after the block.
 */
#include "CeilingClipper.h"

#include "CeilingClipperPair.h"
#include "dsp/Ramps.h"

#include <cmath>

namespace torvel
{
void CeilingClipper::prepare (double runningRateHz) noexcept
{
    pole = onePolePole (0.02, runningRateHz);
    clipLeft.clear();
    clipRight.clear();
    allpassLeft.clear();
    allpassRight.clear();
    currentCeiling = targetCeiling = storedCeiling;
}

void CeilingClipper::process (double* left, double* right, int count) noexcept
{
    lanes::PairCeilingClipper kernel (*this);
    kernel.process (left, right, count);
    kernel.storeTo (*this);
}

void CeilingClipper::processChannelByChannel (double* left, double* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // The gap shrinks by the factor pole: from 1.0 toward 0.5 with a pole of 0.999, the first
        // step gives 0.9995.
        currentCeiling = targetCeiling + (currentCeiling - targetCeiling) * pole;
        if (std::abs (currentCeiling - targetCeiling) < 1.0e-12)
            currentCeiling = targetCeiling;

        const double ceiling = currentCeiling;
        const double inverse = 1.0 / ceiling;
        const double l = left[i], r = right[i];
        left[i] = clipResidual (clipLeft, l * inverse, knee) * ceiling + allpassLeft.process (l);
        right[i] = clipResidual (clipRight, r * inverse, knee) * ceiling + allpassRight.process (r);
    }
}
} // namespace torvel
