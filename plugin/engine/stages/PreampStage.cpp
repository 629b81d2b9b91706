/*
 * Designs the preamp's filters, curves and cores from the chosen voice and variant, and computes
 * one wet sample at a time. Pending choices take effect through reset(), which copies them and
 * calls prepare(); updateDerived() sets the drive, which processSample() needs and reset() leaves
 * alone. Only the band below the 12 kHz split is saturated and clipped, while the transformer
 * cores act on the full signal before the split and after the sum.
 */
#include "PreampStage.h"
#include "ColourStagePairs.h"
#include "PreampPair.h"

#include "../dsp/BiquadDesign.h"
#include "../dsp/Flushed.h"
#include "../dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
// The amount scales the three weights but not the core's scale: Ember's output core, Steel at 0.8,
// gets a saturation weight of 2.03451 * 0.8 = 1.6276.
void prepareCore (CoreModel& core, double fs, const CoreKind& kind, double amount) noexcept
{
    core.prepare (fs, 12.0, 4.0, kind.scale, amount * kind.saturationWeight, amount * kind.hysteresisWeight,
                  amount * kind.evenWeight, kind.quartic);
}
} // namespace

void PreampStage::prepare() noexcept
{
    const double fs = rate;
    voiceRow = voiceTable[(size_t) std::clamp (voice, 0, 2)];
    variantRow = variantTable[(size_t) std::clamp (variant, 0, 3)];
    saturationCurve.setBias (voiceRow.bias + variantRow.biasOffset);
    clipLevel = gainFromDecibels (voiceRow.clipLevelDb + variantRow.clipLevelOffsetDb);
    // The factors can multiply past 1: Ember's 0.45 with variant C's 1.6 and smoothing's 1.8 makes
    // 1.296, which is held at 0.99.
    clipCurve.knee = std::clamp (voiceRow.clipKnee * variantRow.kneeFactor * (smooth ? 1.8 : 1.0), 0.001, 0.99);

    followerAttack = std::exp (-1.0 / (0.0005 * fs));
    followerRelease = std::exp (-1.0 / (0.04 * fs));
    transientSmoother = 1.0 - std::exp (-12566.370614359172 / fs);
    powerCoefficient = 1.0 - std::exp (-1.0 / (0.5 * fs));
    gainPole = std::exp (-1.0 / (0.075 * fs));

    const auto& core = coreTable[(size_t) std::clamp (voiceRow.core, 0, 2)];
    const int bandDelay = AntialiasedCore::alignmentSamples (oversampled);
    for (auto& ch : channels)
    {
        prepareCore (ch.inputCore, fs, core, voiceRow.inputCoreAmount);
        prepareCore (ch.outputCore, fs, core, voiceRow.outputCoreAmount);

        // n is the root of the shelf's gain, so the section has unity gain at 0 Hz and n * n, the
        // full shelf gain, at half the rate.
        const double n = std::sqrt (gainFromDecibels (voiceRow.shelfDb));
        const double k = FirstOrderSection::warp (voiceRow.shelfHz, fs);
        ch.shelf.b0 = (k + n) / (k + 1.0 / n);
        ch.shelf.b1 = (k - n) / (k + 1.0 / n);
        ch.shelf.a1 = (k - 1.0 / n) / (k + 1.0 / n);
        biquadDesign::peaking (ch.bell, voiceRow.bellHz, fs, std::pow (10.0, voiceRow.bellDb / 40.0), 1.6);

        for (auto* f : { &ch.lowA, &ch.lowB })
            biquadDesign::lowPass (*f, 12000.0, fs);
        for (auto* f : { &ch.highA, &ch.highB })
            biquadDesign::highPass (*f, 12000.0, fs);

        ch.saturation.prepare (oversampled, hfCompensation);
        ch.clipper.prepare (oversampled, hfCompensation);
        ch.lowDelay.delay = ch.saturatedDelay.delay = bandDelay;
        // The low band is delayed by two antialiased cores in series and the high band by none, so
        // it waits for both; otherwise the bands would sum out of step.
        ch.highDelay.delay = 2 * bandDelay;
        ch.outputHighPass.designHighPass (4.0, fs);

        for (auto* f : { &ch.lowA, &ch.lowB, &ch.highA, &ch.highB, &ch.bell })
            f->clear();
        ch.shelf.clear();
        ch.lowDelay.clear();
        ch.saturatedDelay.clear();
        ch.highDelay.clear();
        ch.outputHighPass.clear();
        ch.envelope = 0.0;
        ch.transientGain1 = ch.transientGain2 = 1.0;
    }
}

void PreampStage::reset() noexcept
{
    // Taken before prepare(), which reads all three: smoothing also widens the clip knee.
    voice = pendingVoice;
    variant = pendingVariant;
    smooth = pendingSmooth;
    prepare();
    amountSmoothed = amountTarget = amount;
    lastAmount = -1.0;
    resetGainMatch();
}

void PreampStage::updateDerived (double smoothedAmount) noexcept
{
    // Heat 0 gives -6 dB, 0.25 gives 0 dB and 1 gives +18 dB.
    drive = gainFromDecibels (24.0 * smoothedAmount - 6.0);
    inverseDrive = 1.0 / drive;
}

// PreampPair has to match this bit for bit, so a change here, even to the order of operations, has
// to be made there too.
double PreampStage::processSample (int channel, double input, double allpassedDry) noexcept
{
    auto& ch = channels[(size_t) channel];
    double d = drive * input;

    if (smooth)
    {
        const double level = std::abs (d);
        ch.envelope = flushed (level + (ch.envelope - level) * (ch.envelope < level ? followerAttack : followerRelease));
        const double threshold = 0.7 * clipLevel;
        // Above the threshold the level rises at 0.3 of its slope: an envelope of twice the
        // threshold gives a gain of 1.3 / 2 = 0.65.
        const double target = ch.envelope > threshold ? ((ch.envelope - threshold) * 0.3 + threshold) / ch.envelope : 1.0;
        ch.transientGain1 += (target - ch.transientGain1) * transientSmoother;
        ch.transientGain2 += (ch.transientGain1 - ch.transientGain2) * transientSmoother;
        d *= ch.transientGain2;
    }

    d += ch.inputCore.process (d);

    const double low = ch.lowB.process (ch.lowA.process (d));
    const double high = ch.highB.process (ch.highA.process (d));

    // Saturated low band, added as a residual to the delayed band.
    const double saturationDrive = voiceRow.saturationDrive;
    double v = ch.lowDelay.process (low);
    v += ch.saturation.process (low * saturationDrive, saturationCurve) / saturationDrive;

    // Clip of the saturated band, as a residual around its delayed copy.
    const double delayed = ch.saturatedDelay.process (v);
    const double q = ch.clipper.process (v / clipLevel, clipCurve);
    const double sum = clipLevel * q + delayed + ch.highDelay.process (high);

    double y = sum + ch.outputCore.process (sum);
    y = ch.bell.process (ch.shelf.process (y));

    const double normalised = y * inverseDrive;
    // Measured before gainMatchGain is applied, so the match does not react to its own correction.
    accumulate (input, normalised);
    return ch.outputHighPass.process (normalised * gainMatchGain - allpassedDry);
}

template struct ColourStage<PreampStage>;
} // namespace torvel
