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
    clearSignalState();
    heldPeak = -200.0;
    truePeak.exchange (-200.0f);
    lufs.exchange (-200.0f);
    level.exchange (-200.0f);
    bar.exchange (-200.0f);
}

void LevelMeter::clearNonFiniteState() noexcept
{
    double sum = blockSum + samplePeak + runningTruePeak;
    for (const auto* b : { &shelfLeft, &highPassLeft, &shelfRight, &highPassRight })
        sum += b->s1 + b->s2;
    for (const double v : blockRing)
        sum += v;
    for (const auto* detector : { &detectorLeft, &detectorRight })
        for (const double v : detector->history)
            sum += 0.0 * v; // any infinity or NaN survives the product

    if (! std::isfinite (sum))
        clearSignalState();
}

void LevelMeter::clearSignalState() noexcept
{
    detectorLeft.reset();
    detectorRight.reset();
    for (auto* b : { &shelfLeft, &highPassLeft, &shelfRight, &highPassRight })
        b->clear();
    blockRing.fill (0.0);
    ringIndex = filled = blockCount = 0;
    blockSum = samplePeak = runningTruePeak = 0.0;
}
} // namespace torvel
