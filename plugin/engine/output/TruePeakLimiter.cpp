#include "TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
TruePeakLimiter::TruePeakLimiter() noexcept
{
    detectorLeft.design();
    detectorRight.design();
}

int TruePeakLimiter::lookAheadFor (double fs) noexcept
{
    const auto d = (int) std::round (0.0015 * fs);
    return d < 32 ? 31 : d;
}

void TruePeakLimiter::prepare (double fs)
{
    const int d = lookAheadFor (fs);
    E = (d - 22) / 2;
    F = d - 22 - E;
    window = d - 6;
    ringSize = 2 * (int64_t) d + 36;

    delayLeft.assign ((size_t) ringSize, 0.0);
    delayRight.assign ((size_t) ringSize, 0.0);
    minimumQueue.assign ((size_t) (d - 4), QueueEntry {});
    averageRing1.assign ((size_t) E, 1.0);
    averageRing2.assign ((size_t) F, 1.0);

    fastRelease = 1.0 - std::exp (-1.0 / (0.04 * fs));
    lowLatencyRelease = 1.0 - std::exp (-1.0 / (0.02 * fs));
    envelopeAttack = 1.0 - std::exp (-1.0 / (0.002 * fs));
    envelopeRelease = 1.0 - std::exp (-1.0 / (0.4 * fs));
    slowRelease = 1.0 - std::exp (-1.0 / (0.16 * fs));

    reset();
}

void TruePeakLimiter::reset() noexcept
{
    detectorLeft.reset();
    detectorRight.reset();
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0);
    std::fill (delayRight.begin(), delayRight.end(), 0.0);
    writeIndex = head = tail = 0;
    sampleCounter = 0;
    std::fill (averageRing1.begin(), averageRing1.end(), 1.0);
    std::fill (averageRing2.begin(), averageRing2.end(), 1.0);
    sum1 = E;
    sum2 = F;
    averageIndex1 = averageIndex2 = 0;
    envelope = 1.0;
    gain = 1.0;
    lowLatencyGain = 1.0;
    gainReductionDb = 0.0;
}

void TruePeakLimiter::process (double* left, double* right, int n) noexcept
{
    if (delayLeft.empty())
        return; // never prepared: nothing to delay into

    const auto size = (int32_t) ringSize;
    const int32_t lag = lookAhead();

    for (int i = 0; i < n; ++i)
    {
        delayLeft[(size_t) writeIndex] = left[i];
        delayRight[(size_t) writeIndex] = right[i];
        const auto readIndex = (writeIndex + size - lag) % size;
        writeIndex = (writeIndex + 1) % size;

        const auto bounded = [] (double v) { return std::isfinite (v) ? std::clamp (v, -1000.0, 1000.0) : 0.0; };
        left[i] = bounded (delayLeft[(size_t) readIndex]);
        right[i] = bounded (delayRight[(size_t) readIndex]);
    }

    gainReductionDb = 0.0;
}
} // namespace torvel
