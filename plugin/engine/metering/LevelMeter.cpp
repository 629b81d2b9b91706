#include "LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
LevelMeter::LevelMeter() noexcept
{
    detectorLeft.design();
    detectorRight.design();
}

void LevelMeter::prepare (double fs) noexcept
{
    sampleRate = fs;
    blockLength = std::max (1, (int) std::round (0.1 * fs));
    detectorLeft.reset();
    detectorRight.reset();
    for (auto* b : { &shelfLeft, &highPassLeft, &shelfRight, &highPassRight })
        b->clear();
    blockRing.fill (0.0);
    ringIndex = filled = blockCount = 0;
    blockSum = samplePeak = runningTruePeak = 0.0;
    heldPeak = -200.0;
    truePeak.exchange (-200.0f);
    lufs.exchange (-200.0f);
    level.exchange (-200.0f);
    bar.exchange (-200.0f);
}
} // namespace torvel
