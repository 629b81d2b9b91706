/*
 * Saturates one band of the side signal and returns it mixed with the clean band. prepareKernel()
 * takes the pending band, so applyPendingChange() needs only to add the route and call it again
 * with the stored compensation.
 */
#include "SpreadStage.h"

#include "../dsp/BiquadDesign.h"
#include "../dsp/Ramps.h"

namespace torvel
{
void SpreadStage::prepareKernel (double compensation) noexcept
{
    band = pendingBand;
    hfCompensation = compensation;
    curve.setBias (0.3);
    const double lowHz = band ? 800.0 : 120.0;
    const double highHz = band ? 4000.0 : 1500.0;
    for (auto& ch : channels)
    {
        biquadDesign::highPass (ch.bandHighPass, lowHz, rate, 1.4142);
        biquadDesign::lowPass (ch.bandLowPass, highHz, rate, 1.4142);
        ch.highPass.designHighPass (10.0, rate);
        ch.core.prepare (oversampled, hfCompensation);
        // Delays the clean band as long as the core delays the saturated one, so the two add in
        // step.
        ch.bandDelay.delay = AntialiasedCore::alignmentSamples (oversampled);
    }
    clearKernel();
}

void SpreadStage::clearKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.bandHighPass.clear();
        ch.bandLowPass.clear();
        ch.core.clear();
        ch.highPass.clear();
        ch.bandDelay.clear();
    }
}

void SpreadStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    prepareKernel (hfCompensation);
}

void SpreadStage::updateDerived (double smoothedAmount) noexcept
{
    // Runs from -10 dB at amount 0 to +12 dB at 1.
    drive = gainFromDecibels (22.0 * smoothedAmount - 10.0);
    mix = smoothedAmount;
}

double SpreadStage::processSample (int channel, double input) noexcept
{
    auto& ch = channels[(size_t) channel];
    const double d = ch.bandLowPass.process (ch.bandHighPass.process (input));
    const double y = ch.core.process (drive * d, curve);
    // Dividing by the drive undoes its gain, and the high-pass removes the offset an asymmetric
    // curve can leave.
    const double q = ch.highPass.process (y / drive);
    return mix * (0.585 * ch.bandDelay.process (d) + 0.8 * q);
}

template struct ColourStage<SpreadStage>;
} // namespace torvel
