/*
 * Saturates a band of the highs and adds back a little of the dry signal's own top end. Each
 * channel has its own filters and antialiased core, while the curve, drive and mix are shared.
 */
#include "HaloStage.h"

#include "../dsp/BiquadDesign.h"
#include "../dsp/Ramps.h"

namespace torvel
{
void HaloStage::prepareKernel (double hfCompensation) noexcept
{
    curve.setBias (0.06);
    for (auto& ch : channels)
    {
        biquadDesign::lowPass (ch.lowPassA, 10000.0, rate);
        biquadDesign::lowPass (ch.lowPassB, 10000.0, rate);
        biquadDesign::lowPass (ch.bandLowPass, 4000.0, rate);
        biquadDesign::lowPass (ch.dryLowPass, 4000.0, rate, 1.0);
        ch.highPass.designHighPass (20.0, rate);
        ch.core.prepare (oversampled, hfCompensation);
    }
    clearKernel();
}

void HaloStage::clearKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.lowPassA.clear();
        ch.lowPassB.clear();
        ch.bandLowPass.clear();
        ch.dryLowPass.clear();
        ch.core.clear();
        ch.highPass.clear();
    }
}

void HaloStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    clearKernel();
}

void HaloStage::updateDerived (double smoothedAmount) noexcept
{
    // Runs from -1.5 dB at amount 0 to 12.5 dB at amount 1, so processSample() never divides by
    // zero.
    drive = gainFromDecibels (14.0 * smoothedAmount - 1.5);
    mix = smoothedAmount;
}

double HaloStage::processSample (int channel, double input, double allpassedDry) noexcept
{
    auto& ch = channels[(size_t) channel];
    const double f = ch.lowPassB.process (ch.lowPassA.process (input));
    // Subtracting the 4 kHz low-pass leaves what lies above it.
    const double v = (f - ch.bandLowPass.process (f)) * drive;
    // Dividing by drive undoes the gain applied before the curve; the high-pass then takes out the
    // offset that the biased curve produces.
    const double q = ch.highPass.process (ch.core.process (v, curve) / drive);
    const double u = ch.dryLowPass.process (allpassedDry);
    return mix * (0.122 * (allpassedDry - u) + q);
}

template struct ColourStage<HaloStage>;
} // namespace torvel
