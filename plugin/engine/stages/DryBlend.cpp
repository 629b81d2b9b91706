/*
 * Blends the processed signal with a dry copy that follows the colour chain's delay and phase. For
 * each block, capture() must see the untouched input, then the chain runs, and process() first
 * aligns the stored copy in place and then mixes it into the caller's buffers. Delay, allpass and
 * glide states carry over from block to block.
 */
#include "DryBlend.h"
#include "simd/PairFilters.h"

#include <algorithm>

namespace torvel
{
void DryBlend::setParameters (const EngineSettings& settings) noexcept
{
    trimGain.target = gainFromDecibels (settings.trim);
    blendGain.target = std::clamp (settings.blend, 0.0, 1.0);
}

void DryBlend::prepare (double runningRateHz, bool isOversampled) noexcept
{
    for (auto& line : chainAlign)
    {
        line.delay = ColourChain::latencySamples (isOversampled);
        line.clear();
    }

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // The order bond, halo, preamp must match mixes[] in matchChain(), which pairs slot n
        // (left) with slot n + 3 (right).
        dryAllpass[channel * 3 + 0].designAllpass (BondStage::dryAllpassHz, runningRateHz);
        dryAllpass[channel * 3 + 1].designAllpass (HaloStage::dryAllpassHz, runningRateHz);
        dryAllpass[channel * 3 + 2].designAllpass (PreampStage::dryAllpassHz, runningRateHz);
    }
    for (auto& allpass : dryAllpass)
        allpass.clear();

    trimGain.pole = blendGain.pole = onePolePole (0.02, runningRateHz);
    trimGain.settle (trimGain.target);
    blendGain.settle (blendGain.target);
}

void DryBlend::capture (const double* left, const double* right, int count) noexcept
{
    // count must be at most maxBlock, the size of both dry arrays.
    std::copy (left, left + count, dryLeft.begin());
    std::copy (right, right + count, dryRight.begin());
}

void DryBlend::process (double* left, double* right, int count, const ColourChain& chain) noexcept
{
    // Needed before either mix below, whatever the blend, because the filter states have to
    // advance with every block.
    matchChain (count, chain);

    // Settled glides give their target on every sample: the same mix
    // without their recursions.
    if (trimGain.current == trimGain.target && blendGain.current == blendGain.target)
    {
        const double trim = trimGain.target, blend = blendGain.target;
        for (int i = 0; i < count; ++i)
        {
            const double dryL = dryLeft[(size_t) i];
            const double dryR = dryRight[(size_t) i];
            // Dry 0.5, processed 0.8, trim 0.5 and blend 0.25 give 0.5 + (0.4 - 0.5) x 0.25 =
            // 0.475.
            left[i] = dryL + (left[i] * trim - dryL) * blend;
            right[i] = dryR + (right[i] * trim - dryR) * blend;
        }
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        // One step per sample, shared by both channels, so left and right get equal gains.
        const double trim = trimGain.next();
        const double blend = blendGain.next();
        const double dryL = dryLeft[(size_t) i];
        const double dryR = dryRight[(size_t) i];
        left[i] = dryL + (left[i] * trim - dryL) * blend;
        right[i] = dryR + (right[i] * trim - dryR) * blend;
    }
}

void DryBlend::matchChain (int count, const ColourChain& chain) noexcept
{
    // Both channels in the two lanes of a vector, one pass per sample, which
    // keeps the filter recursions overlapping.
    using lanes::Pair;
    const bool aligned = chainAlign[0].delay != 0;
    const double* mixes[3] = { chain.bond.mixRecord.data(), chain.halo.mixRecord.data(), chain.preamp.mixRecord.data() };
    lanes::PairDelay<32> align (chainAlign[0], chainAlign[1]);
    lanes::PairBiquad allpasses[3] = { { dryAllpass[0], dryAllpass[3] },
                                       { dryAllpass[1], dryAllpass[4] },
                                       { dryAllpass[2], dryAllpass[5] } };

    for (int i = 0; i < count; ++i)
    {
        Pair x = lanes::pairOf (dryLeft[(size_t) i], dryRight[(size_t) i]);
        if (aligned)
            x = align.process (x);

        // The passes run in series. A mix of 0 leaves x as it was, 1 gives the full allpass and
        // 0.5 the mean of the two; the filter still runs at 0, so its state is current when the
        // stage fades in.
        for (size_t pass = 0; pass < 3; ++pass)
            x = x + (allpasses[pass].process (x) - x) * Pair (mixes[pass][i]);

        lanes::split (x, dryLeft[(size_t) i], dryRight[(size_t) i]);
    }

    if (aligned)
        align.storeTo (chainAlign[0], chainAlign[1]);
    for (size_t pass = 0; pass < 3; ++pass)
        allpasses[pass].storeTo (dryAllpass[pass], dryAllpass[3 + pass]);
}
} // namespace torvel
