#include "StageFrame.h"

#include "dsp/Ramps.h"

namespace torvel
{
void StageFrame::prepareFrame (double fs, bool isOversampled, int dryDelaySamples) noexcept
{
    rate = fs;
    oversampled = isOversampled;
    crossfadeStep = rampStep (0.012, fs);
    amountPole = onePolePole (0.030, fs);
    dryLeft.delay = dryRight.delay = dryDelaySamples;
    dryLeft.clear();
    dryRight.clear();
}

void StageFrame::settle (bool countAmount) noexcept
{
    route = pendingRoute;
    amountSmoothed = amountTarget = amount;
    lastAmount = -1.0;
    crossfade = crossfadeTarget = (on && (! countAmount || amount > 0.0)) ? 1.0 : 0.0;
}

void StageFrame::passThroughDry (double* left, double* right, int count) noexcept
{
    // A delay of 0 returns each sample unchanged, and the lines are cleared
    // whenever their delay is set, so nothing needs to run.
    if (dryLeft.delay == 0 && dryRight.delay == 0)
        return;

    dryLeft.process (left, count);
    dryRight.process (right, count);
}
} // namespace torvel
