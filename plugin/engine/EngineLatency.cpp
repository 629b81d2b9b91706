/*
 * Finds the delay of each processing stage and adds them up into the whole-sample latency of a
 * configuration. EngineLatency::prepare() must run first: it stores the base rate and fills the
 * resampler table that the later queries read. Those queries allocate nothing, while the
 * measurement behind the table builds temporary resamplers and buffers. The total and the
 * sub-sample alignment are computed from the same sum, and must stay so, or the reported figure
 * would differ from the real delay.
 */
#include "EngineLatency.h"

#include "adda/AddaColourSection.h"
#include "oversampling/IirOversampler.h"
#include "stages/ColourChain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvel
{
// Values between the supported factors fall to the lower one: 3 gives 1 and 6 gives 2. Anything
// below 2 gives 0.
int factorIndex (int factor) noexcept
{
    return factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0));
}

double measureOversamplerLatency (int factor, bool linearPhase)
{
    if (factor <= 1)
        return 0.0;

    if (linearPhase)
    {
        FirOversampler resampler;
        resampler.prepare (1);
        return resampler.latencySamples (factor);
    }

    constexpr int blockSize = 512;
    IirOversampler resampler;
    resampler.prepare (blockSize, factor);

    std::vector<double> input ((size_t) blockSize, 0.0), output ((size_t) blockSize, 0.0);
    double s0 = 0.0, s1 = 0.0;

    for (int block = 0; block < 8; ++block)
    {
        // The buffer is reused, so the impulse must be removed after the first block. The other
        // seven blocks are silent and collect the filter's tail, 4096 samples in all.
        input[0] = block == 0 ? 1.0 : 0.0;
        const auto* up = resampler.upsample (0, input.data(), blockSize);
        resampler.downsample (0, up, output.data(), blockSize);

        for (int k = 0; k < blockSize; ++k)
        {
            s0 += output[(size_t) k];
            // Weights each output sample by its position since the impulse, so sample 3 of block 1
            // counts as 515. Outputs of 0.25, 0.5 and 0.25 at 3, 4 and 5 would give s1 / s0 = 4.
            s1 += (double) (k + blockSize * block) * output[(size_t) k];
        }
    }

    resampler.release();
    return s0 == 0.0 ? 0.0 : s1 / s0;
}

int alignmentSteps (double latency, int factor) noexcept
{
    int best = 0;
    // No distance to a whole number exceeds 0.5, so step 0 is always accepted first. The small
    // margin below keeps rounding noise from replacing an equal, earlier step: 10.25 at factor 2
    // is 0.25 away either way and stays at 0.
    double bestDistance = 1.0;

    for (int i = 0; i < factor; ++i)
    {
        const double value = latency + (double) i / factor;
        const double distance = std::abs (value - std::round (value));
        if (distance < bestDistance - 1.0e-9)
        {
            bestDistance = distance;
            best = i;
        }
    }

    return best;
}

double addaSectionDelay (int factor, double baseRateHz) noexcept
{
    return AddaColourSection::latencySamples (factor * baseRateHz) / factor;
}

//==============================================================================
void EngineLatency::prepare (double baseRateHz, const FirOversampler& fir)
{
    baseRate = baseRateHz;
    for (int index = 0; index < 4; ++index)
    {
        oversamplerLatency[0][index] = measureOversamplerLatency (1 << index, false);
        // Taken from the caller's resampler, so fir has to be prepared before this call.
        oversamplerLatency[1][index] = fir.latencySamples (1 << index);
    }
}

int EngineLatency::core (int factor, bool linearPhase, bool adda) const noexcept
{
    const double resampler = oversamplerLatency[linearPhase ? 1 : 0][factorIndex (factor)];
    const double addaDelay = adda ? addaSectionDelay (factor, baseRate) : 0.0;

    if (factor < 2)
        return (int) std::round (resampler + addaDelay);

    const double latency = resampler + (double) ColourChain::latencySamples (true) / factor + addaDelay;
    return (int) std::round (latency + (double) alignmentSteps (latency, factor) / factor);
}

int EngineLatency::current (const ProcessingConfig& c) const noexcept
{
    const bool lookAhead = c.adda && c.truePeakMode;
    return core (c.factor, c.linearPhase, c.adda) + (lookAhead ? lookAheadSource.lookAhead() : 0);
}

int EngineLatency::locked() const noexcept
{
    int largest = 0;
    for (int factor : { 1, 2, 4, 8 })
        for (bool linearPhase : { false, true })
            for (bool adda : { false, true })
                largest = std::max (largest, core (factor, linearPhase, adda));

    return largest + lookAheadSource.lookAhead();
}

// Repeats the sum in core() without the rounding, because the delay line needs the step count
// itself. With factors up to 8 the count is at most 7, well under the cap.
int EngineLatency::fractionAlignment (const ProcessingConfig& c) const noexcept
{
    const int factor = c.factor;
    if (factor < 2)
        return 0;

    double latency = oversamplerLatency[c.linearPhase ? 1 : 0][factorIndex (factor)]
                     + (double) ColourChain::latencySamples (true) / factor;
    if (c.adda)
        latency += addaSectionDelay (factor, baseRate);

    return std::min (alignmentSteps (latency, factor), 31);
}
} // namespace torvel
