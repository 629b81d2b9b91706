/*
 * Derives even harmonics from the low bass: the input is band-limited, bent by an even curve and
 * filtered again, and a little of the bass itself is added.
 */
#include "FoundationStage.h"

#include "../dsp/BiquadDesign.h"
#include "../dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void FoundationStage::prepareKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.highPass.designHighPass (12.0, rate);
        biquadDesign::lowPass (ch.lowPass, 120.0, rate, 1.4142);
        biquadDesign::lowPass (ch.harmonicLowPass, 420.0, rate, 1.4142);
        biquadDesign::highPass (ch.harmonicHighPass, 18.0, rate, 1.4142);
    }
    clearKernel();
}

void FoundationStage::clearKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.highPass.clear();
        ch.lowPass.clear();
        ch.harmonicLowPass.clear();
        ch.harmonicHighPass.clear();
    }
}

void FoundationStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    // Filter history from the old route would otherwise ring on into the new one.
    clearKernel();
}

void FoundationStage::updateDerived (double smoothedAmount) noexcept
{
    // Amount 1 gives a drive of 1.4, amount 0 one 18 dB lower, about 0.176.
    drive = 1.4 * gainFromDecibels (18.0 * (smoothedAmount - 1.0));
    mix = smoothedAmount;
}

double FoundationStage::processSample (int channel, double input) noexcept
{
    auto& ch = channels[(size_t) channel];
    const double l = ch.lowPass.process (ch.highPass.process (input));
    const double driven = drive * l;
    // The sign of l drops out: at drive 1, both 0.75 and -0.75 give 0.25. The offset this creates
    // is removed by harmonicHighPass.
    const double e = (std::sqrt (driven * driven + 1.0) - 1.0) / std::max (drive, 1.0e-9);
    const double o = ch.harmonicHighPass.process (ch.harmonicLowPass.process (e));
    return (0.188 * l + o) * mix;
}

template struct ColourStage<FoundationStage>;
} // namespace torvel
