// The engine's whole-configuration operations: latency, reconfiguration and
// recovery from a non-finite output.
#include "DspEngine.h"

#include "Latency.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
// Sums the delays in base-rate samples, so the 18 chain samples are divided by the factor. The
// alignment steps are added before rounding because the sub-sample delay really shifts the signal.
// Linear phase at factor 2 with AD/DA at 48 kHz: 183 + 9 + 3.5 = 195.5, one step of 1/2 makes 196.
// At factor 1 neither the chain delay nor the alignment is counted.
int DspEngine::coreLatency (int factor, bool linearPhase, bool adda) const noexcept
{
    const double resampler = oversamplerLatency[linearPhase ? 1 : 0][factorIndex (factor)];
    const double addaDelay = adda ? addaSectionDelay (factor, sampleRate) : 0.0;

    if (factor < 2)
        return (int) std::round (resampler + addaDelay);

    const double latency = resampler + (double) chainAlignmentSamples / factor + addaDelay;
    return (int) std::round (latency + (double) alignmentSteps (latency, factor) / factor);
}

int DspEngine::currentLatency (const ProcessingConfig& c) const noexcept
{
    const bool lookAhead = c.adda && c.truePeakMode;
    return coreLatency (c.factor, c.linearPhase, c.adda) + (lookAhead ? limiter.lookAhead() : 0);
}

// The look-ahead is added whether or not the largest sum came from a setting that uses it, so the
// result is never below currentLatency() for a supported factor.
int DspEngine::lockedLatency() const noexcept
{
    int largest = 0;
    for (int factor : { 1, 2, 4, 8 })
        for (bool linearPhase : { false, true })
            for (bool adda : { false, true })
                largest = std::max (largest, coreLatency (factor, linearPhase, adda));

    return largest + limiter.lookAhead();
}

// Expects config to hold the new configuration already. Everything below derives from it, and the
// resampler histories are dropped because they belong to the old factor.
void DspEngine::reconfigure() noexcept
{
    const int stages = factorIndex (config.factor);
    // Factor 4 has index 2, which gives two stages and 1 << 2 = 4.
    iir.factor = 1 << stages;
    iir.stageCount = stages;
    fir.stageCount = stages;
    iir.reset();
    fir.reset();

    prepare();
    limiter.reset();

    const int current = currentLatency (config);
    outputLatency = config.latencyLock ? lockedLatency() : current;
    // The wet path already lags by current, so alignToLatency() delays it by just the remainder,
    // while the dry path gets the full outputLatency. Without the lock the remainder is 0.
    lockDelay = std::max (0, outputLatency - current);
    clearProcessedRings();
}

void DspEngine::recoverFromNonFinite (double* left, double* right, int n) noexcept
{
    std::fill (left, left + n, 0.0);
    std::fill (right, right + n, 0.0);

    iir.reset();
    fir.reset();
    limiter.reset();
    ditherer.clearState();
    prepare();
    clearProcessedRings();

    // prepare() settles the running-rate smoothers; the block loop's own state
    // must not stay non-finite either, or every later sub-block would recover
    // again and the output would stay silent for good.
    if (! std::isfinite (inputGain.current))
        inputGain.current = std::isfinite (inputGain.target) ? inputGain.target : 1.0;
    // One NaN or infinity among the three makes the sum non-finite, so a single test covers them.
    if (! std::isfinite (needleModel.elopPosition + needleModel.elopVelocity + needleModel.fetHold))
        needleModel.reset();
    inputMeter.clearNonFiniteState();
    outputMeter.clearNonFiniteState();

    configFade.value = 0.0;
    configFade.target = 1.0;
}

// The dry rings are left alone, so a bypassed signal keeps its history through a reconfiguration
// or recovery.
void DspEngine::clearProcessedRings() noexcept
{
    std::fill (latencyRings.wetLeft.begin(), latencyRings.wetLeft.end(), 0.0);
    std::fill (latencyRings.wetRight.begin(), latencyRings.wetRight.end(), 0.0);
}

// Allocates, so it does not belong in the audio callback. The order matters: coreLatency() reads
// sampleRate and the measured table, and the ring length depends on both.
void DspEngine::prepareForRate (double fs)
{
    sampleRate = fs;

    iir.prepare (maxSubBlock, maxFactor);
    fir.prepare (maxSubBlock);

    for (auto* buffer : { &inputLeft, &inputRight, &blockLeft, &blockRight })
        buffer->assign ((size_t) maxSubBlock, 0.0);
    for (auto* buffer : { &blendDryLeft, &blendDryRight })
        buffer->assign ((size_t) maxRunningBlock, 0.0);

    limiter.prepare (fs);
    ditherer.prepare (fs);
    inputMeter.prepare (fs);
    outputMeter.prepare (fs);

    for (int linear = 0; linear < 2; ++linear)
        for (int index = 0; index < 4; ++index)
            oversamplerLatency[linear][index] = measureOversamplerLatency (1 << index, linear == 1);

    // Sized for the locked latency, so switching the lock on later needs no allocation.
    // alignToLatency() wraps its read index once, which requires delays below this length.
    const auto ringLength = (size_t) (lockedLatency() + latencyRingMargin);
    for (auto* ring : { &latencyRings.dryLeft, &latencyRings.dryRight, &latencyRings.wetLeft, &latencyRings.wetRight })
        ring->assign (ringLength, 0.0);

    // Both fades advance once per base-rate sample in alignToLatency(), hence fs and not the
    // running rate.
    configFade.step = rampStep (0.008, fs);
    bypassFade.step = rampStep (0.02, fs);
    inputGain.pole = onePolePole (0.02, fs);

    config = pendingConfig = ProcessingConfig::fromSettings (settings, fs);
    reconfigure();

    iir.reset();
    fir.reset();
    limiter.reset();
    ditherer.clearState();
    inputMeter.prepare (fs);
    outputMeter.prepare (fs);
    needleModel.reset();

    prepare();

    for (auto* ring : { &latencyRings.dryLeft, &latencyRings.dryRight, &latencyRings.wetLeft, &latencyRings.wetRight })
        std::fill (ring->begin(), ring->end(), 0.0);
    latencyRings.writeIndex = 0;

    configFade.settle (1.0);
    bypassFade.settle (settings.bypass ? 1.0 : 0.0);
    inputGain.settle (gainFromDecibels (settings.input));
}
} // namespace torvel
