/*
 * Returns the change to make to the dry signal, from three parts: the tanh residual of an
 * emphasised, band-limited copy, a level-dependent loss of highs, and a low-frequency bump. A
 * detector on the emphasised highs yields one loss factor k, which acts both on the copy ahead of
 * the curve and on the dry signal's highs. prepareKernel() uses rate and oversampled, so they must
 * be set first; updateDerived() sets the gains processSample() reads.
 */
#include "BondStage.h"

#include "../dsp/BiquadDesign.h"
#include "../dsp/Flushed.h"
#include "../dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr double shelfHigh = 1.9952623149688797; // 10^(6/20)
constexpr double shelfLow = 0.5011872336272722;  // 10^(-6/20)

/** First-order high shelf centred at the 17.5 us emphasis corner: from 0 dB
    at DC to +12 dB (numerator n, denominator d) or its inverse. */
void designEmphasis (FirstOrderSection& f, double n, double d, double fs) noexcept
{
    // 18146.05 Hz is 1 / (2 pi 17.5 us) = 9094.57 Hz times shelfHigh. The gain is 1 at DC and n /
    // d = 3.98 at Nyquist, and swapping n and d gives the exact inverse.
    const double k = FirstOrderSection::warp (18146.04915384431, fs);
    f.b0 = (k + n) / (k + d);
    f.b1 = (k - n) / (k + d);
    f.a1 = (k - d) / (k + d);
}
} // namespace

void BondStage::prepareKernel (double hfCompensation) noexcept
{
    curve.setBias (0.0);
    const double fs = rate;
    for (auto& ch : channels)
    {
        designEmphasis (ch.preEmphasis, shelfHigh, shelfLow, fs);
        designEmphasis (ch.deEmphasis, shelfLow, shelfHigh, fs);
        biquadDesign::lowPass (ch.lowPassA, 14000.0, fs);
        biquadDesign::lowPass (ch.lowPassB, 14000.0, fs);
        biquadDesign::highPass (ch.detectorHighPass, 5000.0, fs);
        biquadDesign::lowPass (ch.lossLowPass, 8000.0, fs);
        biquadDesign::lowPass (ch.dryLowPass, 8000.0, fs);
        biquadDesign::peaking (ch.bell, 62.0, fs, 1.0839269140212036, 2.0);
        biquadDesign::highPass (ch.bumpHighPass, 24.0, fs);
        ch.highPass.designHighPass (4.0, fs);
        ch.core.prepare (oversampled, hfCompensation);
    }
    meanSquareCoefficient = 1.0 - std::exp (-1.0 / (0.0004 * fs));
    attackCoefficient = 1.0 - std::exp (-1.0 / (0.001 * fs));
    releaseCoefficient = 1.0 - std::exp (-1.0 / (0.06 * fs));
    // 753.98 is 2 pi times 120 Hz, the corner of each of the two cascaded smoothers that keep k
    // from moving abruptly.
    smootherCoefficient = 1.0 - std::exp (-753.9822368615503 / fs);
    clearKernel();
}

void BondStage::clearKernel() noexcept
{
    for (auto& ch : channels)
    {
        ch.preEmphasis.clear();
        ch.deEmphasis.clear();
        for (auto* f : { &ch.lowPassA, &ch.lowPassB, &ch.detectorHighPass, &ch.lossLowPass,
                         &ch.dryLowPass, &ch.bell, &ch.bumpHighPass })
            f->clear();
        ch.highPass.clear();
        ch.core.clear();
        ch.meanSquare = ch.envelope = ch.smoothed1 = ch.smoothed2 = 0.0;
    }
}

void BondStage::applyPendingChange() noexcept
{
    route = pendingRoute;
    clearKernel();
}

void BondStage::updateDerived (double smoothedAmount) noexcept
{
    // Never 0, as processSample() divides by it: at amount 0 it is 0.952 times -20 dB, about
    // 0.095.
    drive = 0.952 * gainFromDecibels (26.0 * smoothedAmount - 20.0);
    wetGain = std::min (20.0 * smoothedAmount, 1.0);
    mix = smoothedAmount;
}

double BondStage::processSample (int channel, double input, double allpassedDry) noexcept
{
    auto& ch = channels[(size_t) channel];
    double d = ch.preEmphasis.process (input);

    // Level detector on the emphasised highs sets how much of them is lost.
    const double h = drive * ch.detectorHighPass.process (d);
    ch.meanSquare = flushed (ch.meanSquare + (h * h - ch.meanSquare) * meanSquareCoefficient);
    const double power = 2.0 * ch.meanSquare;
    ch.envelope = flushed (ch.envelope + (power - ch.envelope) * (ch.envelope < power ? attackCoefficient : releaseCoefficient));
    const double s = ch.envelope * 1.2345679012345678;
    // The envelope follows power, a sine's squared peak. A peak of 0.9 gives 0.81, hence s = 1 and
    // k0 = 0.35; louder highs approach 0.7.
    const double k0 = 0.7 * s / (s + 1.0);
    ch.smoothed1 = flushed (ch.smoothed1 + (k0 - ch.smoothed1) * smootherCoefficient);
    ch.smoothed2 = flushed (ch.smoothed2 + (ch.smoothed1 - ch.smoothed2) * smootherCoefficient);
    const double k = ch.smoothed2;

    // Takes away the fraction k of what lies above the low-pass; the detector has already read d,
    // so the loss does not feed back into its own control.
    d -= (d - ch.lossLowPass.process (d)) * k;
    const double z = ch.lowPassB.process (ch.lowPassA.process (d));
    const double y = ch.core.process (drive * z, curve);
    const double saturated = ch.highPass.process (ch.deEmphasis.process (y / drive));

    const double u = ch.dryLowPass.process (allpassedDry);
    const double bump = ch.bumpHighPass.process (ch.bell.process (allpassedDry));
    // With zero bias the curve gives tanh v - v, without the linear signal, so the loss of highs
    // has to be subtracted from the dry signal separately. At amount 0 both gains are 0 and so is
    // the result.
    return (saturated - k * (allpassedDry - u)) * wetGain + (bump - allpassedDry) * mix;
}

template struct ColourStage<BondStage>;
} // namespace torvel
