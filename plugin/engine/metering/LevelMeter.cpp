/*
 * Measures a stereo signal's sample peak, inter-sample peak and weighted loudness, and publishes
 * them in decibels through atomics. prepare() must run before process(), since it sets the filter
 * coefficients and the block length. process() gathers peaks per call, while the weighted energy
 * runs on across calls until a block of 0.1 s is full; completeLoudnessBlock() then puts its mean
 * square into a ring and publishes the loudness of the ring's average.
 */
#include "LevelMeter.h"
#include "simd/PairFilters.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr double pi = 3.141592653589793;

/** tan of the bilinear prewarp for a frequency given as pi * f, capped at
    0.49 of the rate like every other filter so the design stays stable (and
    the meter defined) at any positive rate. */
double prewarp (double piTimesFrequency, double fs) noexcept
{
    // The cap keeps the argument below pi / 2, where tan has its pole. For the shelf it takes
    // effect only at rates under about 3433 Hz.
    return std::tan (std::min (piTimesFrequency / fs, 0.49 * pi));
}

/** The loudness pre-filter's high shelf (about +4 dB above 1.7 kHz). */
void designShelf (Biquad& b, double fs) noexcept
{
    const double k = prewarp (5284.078578647628, fs);
    const double vh = 1.5848647011308556;
    const double vb = 1.2587209302325617;
    const double q = 0.7071752369554196;
    const double a0 = 1.0 + k / q + k * k;
    // At DC the numerator and denominator both sum to 4 k^2 / a0, so the gain is 1; at Nyquist it
    // is vh, about +4 dB.
    b.b0 = (vh + vb * k / q + k * k) / a0;
    b.b1 = 2.0 * (k * k - vh) / a0;
    b.b2 = (vh - vb * k / q + k * k) / a0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
}

/** The loudness weighting's high-pass near 38 Hz; its gain is left unnormalised. */
void designHighPass (Biquad& b, double fs) noexcept
{
    const double k = prewarp (119.8061151453059, fs);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    b.b0 = 1.0;
    b.b1 = -2.0;
    b.b2 = 1.0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
}

double decibelsOf (double magnitude) noexcept
{
    // The factor is 20 / ln 10, so 0.5 gives about -6.02 dB. Zero and NaN both fail the comparison
    // and give -200.
    return magnitude > 0.0 ? std::max (8.685889638065037 * std::log (magnitude), -200.0) : -200.0;
}

/** Raises a published reading to value; a reader's reset in between is kept
    unless the new value is louder. */
void raiseTo (std::atomic<float>& reading, float value) noexcept
{
    auto stored = reading.load();
    // A failed exchange reloads stored, so the test repeats against the current reading and stops
    // once that is at least value.
    while (value > stored && ! reading.compare_exchange_weak (stored, value))
    {
    }
}
} // namespace

LevelMeter::LevelMeter() noexcept
{
    detectorLeft.design();
    detectorRight.design();
}

void LevelMeter::prepare (double fs) noexcept
{
    sampleRate = fs;
    designShelf (shelfLeft, fs);
    designShelf (shelfRight, fs);
    designHighPass (highPassLeft, fs);
    designHighPass (highPassRight, fs);
    // At least 1, because process() waits for a count that starts at 1 to equal it. 48 kHz gives
    // 4800 samples.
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
    // Infinities and NaNs survive addition, so one isfinite() on the total covers all the state
    // summed here.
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

// Coefficients, heldPeak and the published readings are left alone; the loudness average starts
// again from an empty ring.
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

void LevelMeter::process (const double* left, const double* right, int n) noexcept
{
    // The exchange consumes the request, so one reset acts on one call only.
    if (resetRequested.exchange (false))
        heldPeak = -200.0;

    double peak = samplePeak;
    double interSample = runningTruePeak;
    double sum = blockSum;
    // The loudness filters with both channels in the lanes of a vector.
    lanes::PairBiquad shelf (shelfLeft, shelfRight), highPass (highPassLeft, highPassRight);

    for (int i = 0; i < n; ++i)
    {
        const double l = left[i];
        const double r = right[i];
        peak = std::max (peak, std::max (std::abs (l), std::abs (r)));

        const double tl = detectorLeft.detect (l, interSample);
        const double tr = detectorRight.detect (r, interSample);
        interSample = std::max (interSample, std::max (tl, tr));

        const lanes::Pair w = highPass.process (shelf.process (lanes::pairOf (l, r)));
        const double wl = lanes::leftOf (w), wr = lanes::rightOf (w);
        sum += wl * wl + wr * wr;

        // Blocks ignore call boundaries: with 4800 samples per block and calls of 512, the first
        // one completes 192 samples into the tenth call.
        if (++blockCount == blockLength)
        {
            // completeLoudnessBlock() reads the member, not the local sum, so it has to be written
            // first.
            blockSum = sum;
            completeLoudnessBlock();
            sum = 0.0;
        }
    }
    blockSum = sum;
    shelf.storeTo (shelfLeft, shelfRight);
    highPass.storeTo (highPassLeft, highPassRight);

    // Taking the louder of the two keeps the bar from falling below the sample peak.
    const double barDb = decibelsOf (std::max (interSample, peak));
    raiseTo (level, (float) decibelsOf (peak));
    raiseTo (bar, (float) barDb);
    if (barDb > heldPeak)
    {
        heldPeak = barDb;
        truePeak.exchange ((float) barDb);
    }

    samplePeak = 0.0;
    runningTruePeak = 0.0;
}

void LevelMeter::completeLoudnessBlock() noexcept
{
    // Must come before blockCount is zeroed below.
    blockRing[(size_t) ringIndex] = blockSum / blockCount;
    ringIndex = ringIndex + 1 == (int32_t) blockRing.size() ? 0 : ringIndex + 1;
    filled = std::min (filled + 1, (int32_t) blockRing.size());
    blockSum = 0.0;
    blockCount = 0;

    double total = 0.0;
    // Writing starts at slot 0, so the first filled slots are the valid ones and a part-filled
    // ring is not diluted by its zeros. filled is at least 1 here, which keeps the division
    // defined.
    for (int32_t k = 0; k < filled; ++k)
        total += blockRing[(size_t) k];
    const double mean = total / filled;
    lufs.exchange (mean > 1.0e-20 ? (float) (10.0 * std::log10 (mean) - 0.691) : -200.0f);
}
} // namespace torvel
