#include "DryPathAllpass.h"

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
    for (int i = 0; i < count; ++i)
    {
        allpassLeft.process (left[i]);
        allpassRight.process (right[i]);
        mixRecord[(size_t) i] = 0.0;
    }
}
} // namespace torvel
