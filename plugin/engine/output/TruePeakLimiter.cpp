/*
 * Turns peaks above target into one gain shared by both channels, which keeps the stereo balance.
 * In process the gain a peak needs passes through a sliding minimum, a release smoother and two
 * moving averages, then scales audio taken from a delay, so the reduction can build up before the
 * peak leaves. processLowLatency does without detectors and delay and keeps a gain of its own;
 * both report through gainReductionDb. prepare must run before either, since it sizes the buffers
 * and sets the release rates.
 */
#include "TruePeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
/** A limited sample as it may leave: 0 when not finite, else within +-1000. */
double bounded (double v) noexcept
{
    // std::clamp would hand a NaN back unchanged, so the finite test is needed as well.
    return std::isfinite (v) ? std::clamp (v, -1000.0, 1000.0) : 0.0;
}
} // namespace

TruePeakLimiter::TruePeakLimiter() noexcept
{
    // The tables do not depend on the sample rate, so designing them once is enough; reset clears
    // only the histories.
    detectorLeft.design();
    detectorRight.design();
}

int TruePeakLimiter::lookAheadFor (double fs) noexcept
{
    const auto d = (int) std::round (0.0015 * fs);
    // The floor of 31 keeps both averages usable at low rates: E is then 4 and F is 5.
    return d < 32 ? 31 : d;
}

void TruePeakLimiter::prepare (double fs)
{
    const int d = lookAheadFor (fs);
    E = (d - 22) / 2;
    F = d - 22 - E;
    // At 48 kHz d is 72, E and F are 25 each and window is 66. E + F stays 16 below window, so a
    // minimum fills both averages completely before it expires.
    window = d - 6;
    ringSize = 2 * (int64_t) d + 36;

    delayLeft.assign ((size_t) ringSize, 0.0);
    delayRight.assign ((size_t) ringSize, 0.0);
    // Two slots more than window: one for the entry pushed before the expired one leaves, one kept
    // free because head equal to tail means empty.
    minimumQueue.assign ((size_t) (d - 4), QueueEntry {});
    averageRing1.assign ((size_t) E, 1.0);
    averageRing2.assign ((size_t) F, 1.0);

    // One-pole coefficients: each closes about 63 % of a gap within its time constant. Here 40 ms
    // is 1920 samples at 48 kHz, a coefficient of about 0.00052.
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
    // The sums must match their rings, which were just filled with ones, or both averages would
    // stay off by the difference.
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
    double lowest = 1.0;

    for (int i = 0; i < n; ++i)
    {
        // Passing the target lets a detector skip whenever no inter-sample
        // peak above it is possible (it then returns 0).
        const double peak = std::max (detectorLeft.detect (left[i], target), detectorRight.detect (right[i], target));
        // A peak of 1.0 against a target of 0.5 needs a gain of 0.5; a detector that skipped
        // returned 0 and so asks for 1.
        const double needed = peak > target ? target / peak : 1.0;
        // The averages come last because smooth lets the gain drop in a single step, which they
        // spread into a ramp.
        const double w = average (smooth (slidingMinimum (needed)));
        lowest = std::min (lowest, w);

        // The buffers are processed in place, so the input is stored before the delayed output
        // overwrites it.
        delayLeft[(size_t) writeIndex] = left[i];
        delayRight[(size_t) writeIndex] = right[i];
        const auto readIndex = (size_t) ((writeIndex + size - lag) % size);
        writeIndex = writeIndex + 1 == size ? 0 : writeIndex + 1;

        left[i] = bounded (delayLeft[readIndex] * w);
        right[i] = bounded (delayRight[readIndex] * w);
    }

    // -20 log10 is monotone, so the block's largest reduction is that of its
    // smallest gain.
    gainReductionDb = n <= 0 ? 0.0 : (lowest > 0.0 ? std::max (0.0, -8.685889638065037 * std::log (lowest)) : 200.0);

    // Let the running sums settle back exactly instead of drifting.
    if (std::abs (sum1 - E) < 1.0e-9)
        sum1 = E;
    if (std::abs (sum2 - F) < 1.0e-9)
        sum2 = F;
}

void TruePeakLimiter::processLowLatency (double* left, double* right, int n) noexcept
{
    double g = lowLatencyGain;
    double reduction = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double peak = std::max (std::abs (left[i]), std::abs (right[i]));
        const double needed = peak > target ? target / peak : 1.0;
        // Drops at once but recovers only by a fraction of the gap, so g never exceeds what the
        // current sample needs.
        g = g > needed ? needed : g + (needed - g) * lowLatencyRelease;

        left[i] = bounded (left[i] * g);
        right[i] = bounded (right[i] * g);

        // The factor is 20 / ln 10: a gain of 0.5 reports about 6.02 dB.
        const double sampleReduction = g > 0.0 ? -std::max (8.685889638065037 * std::log (g), -200.0) : 200.0;
        reduction = std::max (reduction, sampleReduction);
    }

    lowLatencyGain = g;
    gainReductionDb = reduction;
}

// Keeps a queue whose values rise from head to tail, so the head is the minimum of the last window
// samples. An older entry that is not smaller than the new one can never be the minimum again and
// is dropped: pushing 0.5 onto 0.4, 0.6, 0.9 leaves 0.4, 0.5.
double TruePeakLimiter::slidingMinimum (double needed) noexcept
{
    const auto capacity = (int32_t) minimumQueue.size();
    const auto previous = [capacity] (int32_t index) { return index == 0 ? capacity - 1 : index - 1; };

    while (tail != head && minimumQueue[(size_t) previous (tail)].value >= needed)
        tail = previous (tail);
    minimumQueue[(size_t) tail] = { needed, sampleCounter };
    tail = tail + 1 == capacity ? 0 : tail + 1;

    // The entry just pushed is never expired, so this loop stops there at the latest.
    while (minimumQueue[(size_t) head].index <= sampleCounter - window)
        head = head + 1 == capacity ? 0 : head + 1;

    ++sampleCounter;
    return minimumQueue[(size_t) head].value;
}

double TruePeakLimiter::smooth (double floor) noexcept
{
    double y = gain;
    double v = envelope;
    if (floor < y)
    {
        y = floor;
        // Each drop pulls the envelope only part of the way along, about 1 % at 48 kHz, so it
        // takes repeated drops to lower it enough to hold back the release.
        if (v > floor)
            v += (floor - v) * envelopeAttack;
    }
    else
    {
        // A gap of 1.16 % of the gain or more releases at the fast rate,
        // smaller ones blend toward the slow one; the envelope caps it all.
        v += (1.0 - v) * envelopeRelease;
        // The envelope is never pulled below the gain, so the gap is not negative and the gain
        // cannot fall in this branch.
        const double gap = std::min (v, floor) - y;
        const double t = std::min (gap / (y * 0.0116), 1.0);
        y += (slowRelease + (fastRelease - slowRelease) * t) * gap;
    }
    gain = y;
    envelope = v;
    return y;
}

// Two running means in a row, each updated by swapping the oldest value for the new one, so the
// cost does not grow with the length. With E at 4 and a ring of ones, a first 0.6 gives a sum of
// 3.6 and a mean of 0.9.
double TruePeakLimiter::average (double smoothed) noexcept
{
    sum1 += smoothed - averageRing1[(size_t) averageIndex1];
    averageRing1[(size_t) averageIndex1] = smoothed;
    averageIndex1 = averageIndex1 + 1 == E ? 0 : averageIndex1 + 1;
    const double a = sum1 / E;

    sum2 += a - averageRing2[(size_t) averageIndex2];
    averageRing2[(size_t) averageIndex2] = a;
    averageIndex2 = averageIndex2 + 1 == F ? 0 : averageIndex2 + 1;
    // Rounding in the running sums could otherwise lift the gain slightly above 1.
    return std::min (sum2 / F, 1.0);
}
} // namespace torvel
