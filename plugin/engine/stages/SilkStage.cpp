/*
 * Designs one high shelf for both channels and redesigns it as the smoothed amount moves. The
 * corner's sine and cosine depend only on the rate, so prepareKernel() computes them before the
 * first design and later designs reuse them.
 */
#include "SilkStage.h"

#include "../dsp/BiquadDesign.h"

#include <cmath>

namespace torvel
{
void SilkStage::designShelf (double amountToDesign) noexcept
{
    designedAmount = amountToDesign;
    designedGainDb = 6.0 * amountToDesign;

    // The root of the shelf's gain. At amount 0 it is 1 and the numerator equals the denominator,
    // so the shelf changes nothing and the wet is silent.
    const double a = std::pow (10.0, designedGainDb / 40.0);
    const double c = cosW0;
    const double alpha = sinW0 / 2.0 * std::sqrt ((a + 1.0 / a) * 0.8181818181818181 + 2.0);
    const double twoRootAAlpha = 2.0 * std::sqrt (a) * alpha;
    const double a0 = (a + 1.0) - (a - 1.0) * c + twoRootAAlpha;

    for (auto& f : shelves)
    {
        f.b0 = a * ((a + 1.0) + (a - 1.0) * c + twoRootAAlpha) / a0;
        f.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0;
        f.b2 = a * ((a + 1.0) + (a - 1.0) * c - twoRootAAlpha) / a0;
        f.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0;
        f.a2 = ((a + 1.0) - (a - 1.0) * c - twoRootAAlpha) / a0;
    }
}

void SilkStage::prepareKernel() noexcept
{
    const double w0 = biquadDesign::angle (12000.0, rate);
    cosW0 = std::cos (w0);
    sinW0 = std::sin (w0);
    designShelf (amount);
    clearKernel();
}

void SilkStage::clearKernel() noexcept
{
    for (auto& f : shelves)
        f.clear();
}

void SilkStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    clearKernel();
    designShelf (amount);
}

void SilkStage::updateDerived (double smoothedAmount) noexcept
{
    // Measured from the last design, so small steps add up: with steps of 0.00004 the third one
    // redesigns.
    if (std::abs (smoothedAmount - designedAmount) > 1.0e-4)
        designShelf (smoothedAmount);
}

template struct ColourStage<SilkStage>;
} // namespace torvel
