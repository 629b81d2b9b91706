/*
 * Returns only the difference to add to the signal: a low-shelved, driven copy runs through a
 * biased tanh residual and a level-dependent even term, then the drive and shelf are undone.
 * prepareKernel() relies on rate and oversampled being set already, and updateDerived() supplies
 * the drive and wet gain that processSample() reads. Filter, detector and antialiasing state is
 * kept per channel, while the curve and gains are shared.
 */
#include "BodyStage.h"

#include "../dsp/Flushed.h"
#include "../dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
/** First-order low shelf at 180 Hz with gain g at low frequencies. */
void designLowShelf (FirstOrderSection& f, double g, double fs) noexcept
{
    // The gain at DC is (b0 + b1) / (1 + a1) = g^2, about 1.78 for g = 1.3335, and 1 at Nyquist.
    // Passing 1 / g gives the exact inverse, so deEmphasis cancels preEmphasis.
    const double k = FirstOrderSection::warp (180.0, fs);
    const double d = k / g + 1.0;
    f.b0 = (k * g + 1.0) / d;
    f.b1 = (k * g - 1.0) / d;
    f.a1 = (k / g - 1.0) / d;
}

/** Antiderivative of 1 - sqrt (1 + v^2). */
double evenAntiderivative (double v) noexcept
{
    return v - 0.5 * (std::asinh (v) + v * std::sqrt (v * v + 1.0));
}
} // namespace

void BodyStage::prepareKernel (double hfCompensation) noexcept
{
    curve.setBias (0.42);
    for (auto& ch : channels)
    {
        designLowShelf (ch.preEmphasis, 1.333521432163324, rate);
        designLowShelf (ch.deEmphasis, 0.7498942093324559, rate);
        ch.highPass.designHighPass (4.0, rate);
        ch.oversampled = oversampled;
        ch.inputCompensation.r = ch.outputCompensation.r = hfCompensation;
    }
    meanSquareCoefficient = 1.0 - std::exp (-1.0 / (0.005 * rate));
    riseCoefficient = 1.0 - std::exp (-1.0 / (0.02 * rate));
    releaseCoefficient = 1.0 - std::exp (-1.0 / (0.15 * rate));
    clearKernel();
}

void BodyStage::clearKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.preEmphasis.clear();
        ch.deEmphasis.clear();
        ch.highPass.clear();
        ch.allpass.clear();
        ch.inputCompensation.clear();
        ch.outputCompensation.clear();
        // Both antiderivatives are 0 at 0, so these zeros form a consistent previous sample for
        // the first quotient.
        ch.x1 = ch.tanhTerm1 = ch.evenTerm1 = 0.0;
        ch.meanSquare = ch.envelope = 0.0;
    }
}

void BodyStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    clearKernel();
}

void BodyStage::updateDerived (double smoothedAmount) noexcept
{
    drive = gainFromDecibels (30.0 * smoothedAmount - 26.0);
    wetGain = std::min (20.0 * smoothedAmount, 1.0);
}

double BodyStage::processSample (int channel, double input) noexcept
{
    auto& ch = channels[(size_t) channel];
    double v = drive * ch.preEmphasis.process (input);
    if (ch.oversampled)
        v = ch.inputCompensation.process (ch.allpass.process (v));

    ch.meanSquare = flushed (ch.meanSquare + (v * v - ch.meanSquare) * meanSquareCoefficient);
    const double e = std::sqrt (2.0 * ch.meanSquare);
    ch.envelope = flushed (ch.envelope + (e - ch.envelope) * (ch.envelope < e ? riseCoefficient : releaseCoefficient));
    // k is 0.2 at an envelope of 0.045 and stays below 0.4; the constant also keeps the divisor
    // above 0 in silence.
    const double k = 0.4 * ch.envelope / (ch.envelope + 0.045);

    // The tanh residual and the even term are antialiased side by side; the
    // even term's quotient takes the current k.
    const double tanhTerm = curve.antiderivative (v);
    const double evenTerm = evenAntiderivative (v);
    const double dv = v - ch.x1;
    double y;
    if (std::abs (dv) > 1.0e-5)
    {
        // Both ends of the even quotient share one k: if k were stored inside evenTerm1, its
        // change between samples would be divided by a possibly tiny dv.
        y = (tanhTerm - ch.tanhTerm1) / dv + k * (evenTerm - ch.evenTerm1) / dv;
    }
    else
    {
        const double m = 0.5 * (v + ch.x1);
        y = k * (1.0 - std::sqrt (1.0 + m * m)) + curve.value (m);
    }
    // Needs the previous x1, so it precedes the update; the midpoint matches the curve's
    // half-sample lag.
    y -= 0.1 * k * 0.5 * (v + ch.x1);
    ch.x1 = flushed (v);
    ch.tanhTerm1 = flushed (tanhTerm);
    ch.evenTerm1 = flushed (evenTerm);

    if (ch.oversampled)
        y = ch.outputCompensation.process (y);

    const double q = ch.deEmphasis.process (y / drive);
    return wetGain * ch.highPass.process (q);
}

template struct ColourStage<BodyStage>;
} // namespace torvel
