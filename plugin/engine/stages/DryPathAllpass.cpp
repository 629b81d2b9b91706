/*
 * Runs a stage's dry-path allpasses while the stage itself is idle, so they can take over without
 * starting from stale state.
 */
#include "DryPathAllpass.h"
#include "simd/PairFilters.h"

namespace torvel
{
void DryPathAllpass::prepareDryPath (double frequencyHz, double runningRateHz) noexcept
{
    allpassLeft.designAllpass (frequencyHz, runningRateHz);
    allpassRight.designAllpass (frequencyHz, runningRateHz);
    allpassLeft.clear();
    allpassRight.clear();
    mixRecord.fill (0.0);
}

void DryPathAllpass::runIdle (const double* left, const double* right, int count) noexcept
{
    // Both channels in the two lanes of a vector.
    lanes::PairBiquad allpass (allpassLeft, allpassRight);
    for (int i = 0; i < count; ++i)
    {
        allpass.process (lanes::pairOf (left[i], right[i]));
        // With 0 here, DryBlend::matchChain() passes its copy through this stage's step unchanged.
        mixRecord[(size_t) i] = 0.0;
    }
    allpass.storeTo (allpassLeft, allpassRight);
}
} // namespace torvel
