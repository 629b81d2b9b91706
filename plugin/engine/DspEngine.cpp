/*
 * Takes stereo host samples through the whole signal path in place, one sub-block at a time, and
 * carries the engine through rate and configuration changes. New settings only mark a
 * configuration as pending; the block loop fades out, switches at silence and fades back in.
 * Between upsampling and downsampling the stages overwrite shared buffers at factor times the base
 * rate, while a conditioned copy of the input waits for the bypass path. prepareForRate has to run
 * before the first block, since it sizes the buffers and settles the fades.
 */
#include "DspEngine.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
/** A host sample as the engine takes it: non-finite becomes 0, the rest is
    clamped to +-64. */
double conditionInput (double x) noexcept
{
    // The finite test has to come first: clamping would let NaN through and turn an infinity into
    // 64 instead of silence.
    return std::isfinite (x) ? std::clamp (x, -64.0, 64.0) : 0.0;
}

// One sum tests both channels, since NaN or an infinity on either side makes it non-finite,
// opposite infinities included. The loop has no early exit, so its cost does not depend on the
// data.
bool allFinite (const double* left, const double* right, int n) noexcept
{
    bool finite = true;
    for (int i = 0; i < n; ++i)
        finite &= std::isfinite (left[i] + right[i]);
    return finite;
}

/** Raises a published reading that the editor takes by exchange, so a value
    is never lost between two reads. */
void raiseTo (std::atomic<float>& reading, float value) noexcept
{
    // A failed exchange reloads stored, so the comparison is repeated against the newest reading.
    // If the editor has just taken the old peak, the value is still published; a NaN compares
    // false and is dropped.
    auto stored = reading.load();
    while (value > stored && ! reading.compare_exchange_weak (stored, value))
    {
    }
}

double decibelsOf (double gain) noexcept
{
    // A gain of 0.5 gives about -6.02 dB; zero and negative gains skip the logarithm and read as
    // -200.
    return gain > 0.0 ? std::max (8.685889638065037 * std::log (gain), -200.0) : -200.0;
}
} // namespace

void DspEngine::setSettings (const EngineSettings& newSettings) noexcept
{
    settings = newSettings;
    // Only the request changes here. config stays in force until the fade in
    // applyConfigurationTransition reaches zero.
    pendingConfig = ProcessingConfig::fromSettings (settings, sampleRate);
}

//==============================================================================
void DspEngine::prepareForRate (double fs)
{
    sampleRate = fs;

    iir.prepare (maxSubBlock, maxFactor);
    fir.prepare (maxSubBlock);
    limiter.prepare (fs);
    ditherer.prepare (fs);
    inputMeter.prepare (fs);
    outputMeter.prepare (fs);

    latency.prepare (fs, fir);
    // Needs latency.prepare first. Sized for the largest latency of any configuration, so a later
    // switch on the audio thread needs no new memory.
    output.prepare (fs, lockedLatency() + latencyRingMargin);
    inputGain.pole = onePolePole (0.02, fs);

    // Setting both alike means the first block finds no pending switch and starts without a fade.
    config = pendingConfig = ProcessingConfig::fromSettings (settings, fs);
    reconfigure();

    iir.reset();
    fir.reset();
    limiter.reset();
    ditherer.reset();
    inputMeter.prepare (fs);
    outputMeter.prepare (fs);
    needleModel.reset();

    prepare();

    output.reset (settings.bypass);
    // Without this the first block would glide from the gain left by an earlier run.
    inputGain.settle (gainFromDecibels (settings.input));
}

void DspEngine::prepare() noexcept
{
    const int factor = config.factor;
    // The stages run at the oversampled rate: factor 4 at 48 kHz prepares them for 192 kHz.
    const double fs = factor * sampleRate;
    const bool oversampled = factor > 1;

    // Distribute first, so every stage below settles on the current values.
    updateParameters();

    chain.prepare (fs, oversampled);
    dryBlend.prepare (fs, oversampled);

    const int fraction = latency.fractionAlignment (config);
    for (auto& line : fractionAlign)
    {
        line.delay = fraction;
        line.clear();
    }

    bassShelf.prepare (fs);
    adda.prepare (fs);
}

void DspEngine::updateParameters() noexcept
{
    chain.setParameters (settings);
    dryBlend.setParameters (settings);
    bassShelf.on = settings.shelf;
    adda.setParameters (settings);
    // Keeps the limiter slightly under the chosen ceiling: at 0 dB the target is 0.9886, about 0.1
    // dB lower.
    limiter.target = gainFromDecibels (settings.ceiling) * 0.9886;
    ditherer.bits = settings.bits;
    ditherer.dither = settings.dither;
}

//==============================================================================
void DspEngine::process (double* left, double* right, int n) noexcept
{
    n = std::clamp (n, 0, maxSubBlock);
    for (int i = 0; i < n; ++i)
    {
        // Saved before left and right become work buffers, and before the input gain, so bypass
        // returns the input at its own level.
        inputLeft[(size_t) i] = conditionInput (left[i]);
        inputRight[(size_t) i] = conditionInput (right[i]);
    }

    applyConfigurationTransition();
    updateParameters();

    inputGain.target = gainFromDecibels (settings.input);
    for (int i = 0; i < n; ++i)
    {
        const double gain = inputGain.next();
        left[i] = inputLeft[(size_t) i] * gain;
        right[i] = inputRight[(size_t) i] * gain;
    }

    inputMeter.process (left, right, n);

    const bool linear = config.linearPhase;
    double* wetLeft = nullptr;
    double* wetRight = nullptr;
    if (linear)
    {
        wetLeft = fir.upsample (0, left, n);
        wetRight = fir.upsample (1, right, n);
    }
    else
    {
        const auto wet = iir.upsampleBoth (left, right, n);
        wetLeft = wet[0];
        wetRight = wet[1];
    }
    const int count = n * config.factor;

    // The dry copy must be captured before the chain overwrites the wet buffers; the blend
    // afterwards takes the chain itself to match that copy to it.
    dryBlend.capture (wetLeft, wetRight, count);
    chain.process (settings.chain, wetLeft, wetRight, count);
    bassShelf.process (wetLeft, wetRight, count);
    dryBlend.process (wetLeft, wetRight, count, chain);

    const auto [elopNeedleInput, fetNeedleInput] = runAddaColour (wetLeft, wetRight, count);

    needleModel.advance (elopNeedleInput, fetNeedleInput, n / sampleRate);
    meters.elopNeedle.store ((float) needleModel.elopPosition, std::memory_order_relaxed);
    meters.fetNeedle.store ((float) needleModel.fetHold, std::memory_order_relaxed);
    meters.gainMatch.store ((float) decibelsOf (chain.preamp.gainMatchGain), std::memory_order_relaxed);

    finish (wetLeft, wetRight, left, right, n);
}

std::array<double, 2> DspEngine::runAddaColour (double* wetLeft, double* wetRight, int count) noexcept
{
    if (! config.adda)
    {
        meters.elop.store (0.0f, std::memory_order_relaxed);
        meters.fet.store (0.0f, std::memory_order_relaxed);
        return { 0.0, 0.0 };
    }

    adda.process (wetLeft, wetRight, count);

    const auto& slam = adda.slam;
    meters.elop.store ((float) slam.elopReduction, std::memory_order_relaxed);
    meters.fet.store ((float) slam.fetReduction, std::memory_order_relaxed);
    return { slam.elopAverage, slam.fetReduction };
}

void DspEngine::finish (double* wetLeft, double* wetRight, double* left, double* right, int n) noexcept
{
    const int count = n * config.factor;
    // Delays here count running-rate samples, so at factor 4 a delay of 1 shifts the signal by a
    // quarter of a base-rate sample. At factor 1 no such step exists.
    if (config.factor >= 2 && fractionAlign[0].delay != 0)
        for (int i = 0; i < count; ++i)
        {
            wetLeft[i] = fractionAlign[0].process (wetLeft[i]);
            wetRight[i] = fractionAlign[1].process (wetRight[i]);
        }

    if (config.linearPhase)
    {
        fir.downsample (0, wetLeft, left, n);
        fir.downsample (1, wetRight, right, n);
    }
    else
    {
        iir.downsampleBoth (wetLeft, wetRight, left, right, n);
    }

    // Checked before the limiters too: they turn non-finite samples into 0,
    // which would otherwise hide a broken state upstream for good.
    bool broken = ! allFinite (left, right, n);

    if (config.adda)
    {
        if (config.truePeakMode)
            limiter.process (left, right, n);
        else
            limiter.processLowLatency (left, right, n);

        ditherer.process (left, right, n);
        raiseTo (meters.ceiling, (float) limiter.gainReductionDb);
        // Catches bad values that the limiter or the dither produced themselves; the scan is
        // skipped when the block is already known to be broken.
        broken = broken || ! allFinite (left, right, n);
    }

    // Comes before the output stage, so non-finite samples do not enter its latency alignment.
    if (broken)
        recoverFromNonFinite (left, right, n);

    output.process (left, right, inputLeft.data(), inputRight.data(), n, lockDelay, outputLatency, settings.bypass);
    outputMeter.process (left, right, n);
}

//==============================================================================
void DspEngine::applyConfigurationTransition() noexcept
{
    auto& fade = output.configFade;
    if (pendingConfig == config)
    {
        fade.target = 1.0;
        return;
    }

    fade.target = 0.0;
    // Until the fade is exactly zero the old configuration keeps processing; a request withdrawn
    // before then just raises the fade again.
    if (fade.value == 0.0)
    {
        config = pendingConfig;
        // Sets the outputLatency that the delayed rise below depends on, so the two cannot trade
        // places.
        reconfigure();
        // The processed path restarts from silence and delivers its first
        // sample outputLatency samples from now: fading in before that would
        // cut the signal in at whatever the fade has reached by then.
        fade.riseAfter (outputLatency);
    }
}

void DspEngine::reconfigure() noexcept
{
    const int stages = factorIndex (config.factor);
    // Each stage doubles the rate: 3 stages give factor 8, none gives 1.
    iir.factor = 1 << stages;
    iir.stageCount = stages;
    fir.stageCount = stages;
    iir.reset();
    fir.reset();
    factorInForce.store (iir.factor);

    prepare();
    limiter.reset();

    const int current = currentLatency (config);
    outputLatency = config.latencyLock ? lockedLatency() : current;
    // Pads the processed path up to the reported latency: with 300 locked and 120 current, 180
    // samples are added. Without the lock both are equal and the padding is 0.
    lockDelay = std::max (0, outputLatency - current);
    output.clearProcessed();
}

void DspEngine::recoverFromNonFinite (double* left, double* right, int n) noexcept
{
    // Unlike reconfigure, this keeps config, lockDelay and outputLatency, so the reported latency
    // stays the same through a recovery.
    std::fill (left, left + n, 0.0);
    std::fill (right, right + n, 0.0);

    iir.reset();
    fir.reset();
    limiter.reset();
    ditherer.reset();
    prepare();
    output.clearProcessed();

    // prepare() settles the running-rate smoothers; the block loop's own state
    // must not stay non-finite either, or every later sub-block would recover
    // again and the output would stay silent for good.
    if (! std::isfinite (inputGain.current))
        inputGain.current = std::isfinite (inputGain.target) ? inputGain.target : 1.0;
    // A single sum covers all three fields, as one non-finite term spoils it; finite needles keep
    // their position.
    if (! std::isfinite (needleModel.elopPosition + needleModel.elopVelocity + needleModel.fetHold))
        needleModel.reset();
    inputMeter.clearNonFiniteState();
    outputMeter.clearNonFiniteState();

    // This sub-block leaves as silence; the restarted path's first sample is
    // the next sub-block's, outputLatency samples later at the output.
    output.configFade.riseAfter (n + outputLatency);
}
} // namespace torvel
