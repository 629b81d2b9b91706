#pragma once

#include "ColourChain.h"
#include "EngineSettings.h"
#include "dsp/Biquad.h"
#include "dsp/Ramps.h"
#include "dsp/ShortDelay.h"

#include <array>

namespace torvel
{
/** The blend of the processed signal with a dry copy that stays in phase with
    it: the upsampled input, copied before the colour chain, is delayed by the
    chain's latency and passes copies of the bond, halo and preamp dry-path
    allpasses in the proportion each stage was faded in on each sample. The
    trim acts on the processed signal only. */
struct DryBlend
{
    static constexpr int maxBlock = StageFrame::maxBlock;

    std::array<double, maxBlock> dryLeft {}, dryRight {};
    std::array<AlignmentDelay, 2> chainAlign;
    /** Per channel: [channel * 3 + 0] bond, [+ 1] halo, [+ 2] preamp. */
    std::array<Biquad, 6> dryAllpass;
    SmoothedGain trimGain, blendGain; // 20 ms glides at the running rate

    /** Takes the trim and the blend (clamped to 0..1) as the glides' targets. */
    void setParameters (const EngineSettings& settings) noexcept;

    /** Designs the allpass copies for runningRateHz and delays the copy by the
        chain's latency; clears both and settles trim and blend on their targets. */
    void prepare (double runningRateHz, bool isOversampled) noexcept;

    /** Takes the dry copy of count running-rate samples, before the colour chain runs. */
    void capture (const double* left, const double* right, int count) noexcept;

    /** Aligns the dry copy with what the chain just did and mixes it into the
        processed signal in place: dry + (processed x trim - dry) x blend. */
    void process (double* left, double* right, int count, const ColourChain& chain) noexcept;

private:
    void matchChain (int count, const ColourChain& chain) noexcept;
};
} // namespace torvel
