// One sub-block of the block loop, first half: configuration transition, input
// gain, oversampling, the colour chain, the blend and the AD/DA colour section.
#include "DspEngine.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
// Input samples come from inputLeft and inputRight and are scaled into blockLeft and blockRight.
// From the upsampler on, the signal lives in the buffers it returned, and each later step
// overwrites them in place until finishSubBlock takes over.
void DspEngine::processSubBlock (int n) noexcept
{
    n = std::clamp (n, 0, maxSubBlock);
    // Comes before anything that reads config: a switch here changes linearPhase, factor and adda
    // for this whole sub-block, never part of it.
    applyConfigurationTransition();
    updateParameters();

    inputGain.target = gainFromDecibels (settings.input);
    for (int i = 0; i < n; ++i)
    {
        const double gain = inputGain.next();
        blockLeft[(size_t) i] = inputLeft[(size_t) i] * gain;
        blockRight[(size_t) i] = inputRight[(size_t) i] * gain;
    }

    inputMeter.process (blockLeft.data(), blockRight.data(), n);

    const bool linear = config.linearPhase;
    double* wetLeft = linear ? fir.upsample (0, blockLeft.data(), n) : iir.upsample (0, blockLeft.data(), n);
    double* wetRight = linear ? fir.upsample (1, blockRight.data(), n) : iir.upsample (1, blockRight.data(), n);
    // Samples per channel at the running rate: 256 base-rate samples at factor 8 make 2048.
    const int count = n * config.factor;

    // Taken before the colour chain overwrites the wet buffers; the blend has no other source for
    // the dry signal.
    std::copy (wetLeft, wetLeft + count, blendDryLeft.begin());
    std::copy (wetRight, wetRight + count, blendDryRight.begin());

    runColourChain (wetLeft, wetRight, count);

    double elopNeedleInput = 0.0, fetNeedleInput = 0.0;
    runAddaSection (wetLeft, wetRight, count, elopNeedleInput, fetNeedleInput);

    // The needles move in real time, so the step is counted in base-rate samples: 256 at 48 kHz is
    // about 5.3 ms, whatever the factor.
    needleModel.advance (elopNeedleInput, fetNeedleInput, n / sampleRate);
    meters.elopNeedle.store ((float) needleModel.elopPosition, std::memory_order_relaxed);
    meters.fetNeedle.store ((float) needleModel.fetHold, std::memory_order_relaxed);

    const double match = preamp.gainMatchGain;
    // Gain to decibels through the natural logarithm: 0.5 gives about -6.02. A zero or negative
    // gain has no logarithm and reads as the floor of -200.
    const double matchDb = match > 0.0 ? std::max (8.685889638065037 * std::log (match), -200.0) : -200.0;
    meters.gainMatch.store ((float) matchDb, std::memory_order_relaxed);

    finishSubBlock (wetLeft, wetRight, n);
}

void DspEngine::applyConfigurationTransition() noexcept
{
    // Also the way back: if the settings return to the running configuration during the fade-out,
    // the fade turns upward again and nothing is reconfigured.
    if (pendingConfig == config)
    {
        configFade.target = 1.0;
        return;
    }

    configFade.target = 0.0;
    // The old configuration keeps running until the fade is exactly zero, so the reset in
    // reconfigure falls into silence.
    if (configFade.value == 0.0)
    {
        config = pendingConfig;
        reconfigure();
        configFade.target = 1.0;
    }
}

void DspEngine::runColourChain (double* wetLeft, double* wetRight, int count) noexcept
{
    for (int slot = 0; slot < 7; ++slot)
        processStage ((unsigned) settings.chain[slot], wetLeft, wetRight, count);

    bassShelf.process (wetLeft, wetRight, count);
    // Has to follow the stages, because it reads the mix each of them recorded per sample.
    matchDryCopy (count);

    // Trim acts on the processed signal only; blend mixes it with the matched dry copy.
    trimGain.target = gainFromDecibels (settings.trim);
    blendGain.target = std::clamp (settings.blend, 0.0, 1.0);
    for (int i = 0; i < count; ++i)
    {
        const double trim = trimGain.next();
        const double blend = blendGain.next();
        const double dryL = blendDryLeft[(size_t) i];
        const double dryR = blendDryRight[(size_t) i];
        // Blend 0 leaves the dry copy, 1 the trimmed wet signal. With dry 0.2, wet 0.5, trim 2 and
        // blend 0.25 the result is 0.2 + (1.0 - 0.2) * 0.25 = 0.4.
        wetLeft[i] = dryL + (wetLeft[i] * trim - dryL) * blend;
        wetRight[i] = dryR + (wetRight[i] * trim - dryR) * blend;
    }
}

void DspEngine::matchDryCopy (int count) noexcept
{
    // The colour chain's delay, then the same allpasses as the bond, halo and
    // preamp dry paths, each in the proportion that stage was faded in on that
    // sample. One pass per sample keeps the six filter recursions overlapping.
    const bool aligned = chainAlign[0].delay != 0;
    const double* mixes[3] = { bond.mixRecord.data(), halo.mixRecord.data(), preamp.mixRecord.data() };

    for (int i = 0; i < count; ++i)
    {
        double l = blendDryLeft[(size_t) i];
        double r = blendDryRight[(size_t) i];
        if (aligned)
        {
            l = chainAlign[0].process (l);
            r = chainAlign[1].process (r);
        }

        // Filters 0 to 2 serve the left channel and 3 to 5 the right. Each one runs even where m
        // is 0, so its state follows the signal and a stage can fade in without a jump.
        for (size_t pass = 0; pass < 3; ++pass)
        {
            const double m = mixes[pass][i];
            l += (dryAllpass[pass].process (l) - l) * m;
            r += (dryAllpass[3 + pass].process (r) - r) * m;
        }

        blendDryLeft[(size_t) i] = l;
        blendDryRight[(size_t) i] = r;
    }
}

void DspEngine::runAddaSection (double* wetLeft, double* wetRight, int count,
                                double& elopNeedleInput, double& fetNeedleInput) noexcept
{
    // Zeros are published so the last reductions do not stay on the meters, and the needles get 0
    // to fall back to.
    if (! config.adda)
    {
        meters.elop.store (0.0f, std::memory_order_relaxed);
        meters.fet.store (0.0f, std::memory_order_relaxed);
        elopNeedleInput = fetNeedleInput = 0.0;
        return;
    }

    addaInputGain.target = gainFromDecibels (settings.addaInput);
    for (int i = 0; i < count; ++i)
    {
        const double gain = addaInputGain.next();
        wetLeft[i] *= gain;
        wetRight[i] *= gain;
    }

    widthMono.process (wetLeft, wetRight, count);
    converterDrive.process (wetLeft, wetRight, count);
    softSaturation.process (wetLeft, wetRight, count);
    slam.process (wetLeft, wetRight, count);
    clipper.process (wetLeft, wetRight, count);

    meters.elop.store ((float) slam.elopReduction, std::memory_order_relaxed);
    meters.fet.store ((float) slam.fetReduction, std::memory_order_relaxed);
    // The ELOP needle follows the average while its meter shows the reduction itself; for FET both
    // use the same value.
    elopNeedleInput = slam.elopAverage;
    fetNeedleInput = slam.fetReduction;
}
} // namespace torvel
