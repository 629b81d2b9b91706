/*
 * Runs the per-sample detectors, gain control and clipping of one compressor channel.
 * detectPower() keeps the averages for the slower stage, whose decibel target comes from
 * elopTarget() and is smoothed by elopBallistics(). The faster stage is a feedback loop:
 * detectFet() measures with the gains finish() stored for the previous sample, fetExcess() turns a
 * level into decibels over threshold, and finish() updates the gains and clips. prepare() must
 * come before processing, and detectFet() before finish() within a sample.
 */
#include "SlamChannel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace torvel
{
namespace
{
constexpr double twoPi = 2.0 * 3.141592653589793;

// Step weight of a one-pole follower that covers 63% of the distance in the given time: 3 ms at 48
// kHz gives 1 - exp(-1/144), about 0.0069.
double coefficient (double seconds, double fs) noexcept { return 1.0 - std::exp (-1.0 / (seconds * fs)); }

/** Cookbook peaking filter at 6 kHz, Q 0.7, +3 dB. */
void designPresence (Biquad& b, double fs) noexcept
{
    constexpr double A = 1.1885022274370185;
    // The cap keeps the centre below half the sample rate, so sin w and alpha stay positive; it
    // acts only when fs is under about 12.2 kHz.
    const double w = twoPi * std::fmin (6000.0, 0.49 * fs) / fs;
    const double alpha = std::sin (w) / 1.4;
    const double a0 = 1.0 + alpha / A;
    b.b0 = (1.0 + alpha * A) / a0;
    b.b1 = b.a1 = -2.0 * std::cos (w) / a0;
    b.b2 = (1.0 - alpha * A) / a0;
    b.a2 = (1.0 - alpha / A) / a0;
}
} // namespace

void SlamConstants::design (double fs) noexcept
{
    gainSmoothing = 1.0 - std::exp (-twoPi * 6000.0 / fs);
    elopAttack = coefficient (0.003, fs);
    elopRelease = coefficient (0.06, fs);
    memoryRise = coefficient (1.2, fs);
    memoryDecay = coefficient (2.5, fs);
    powerAveraging = coefficient (0.012, fs);
    hfSmoothing = coefficient (0.05, fs);
    overCatch = coefficient (2.0e-5, fs);
    // Unlike the step weights above, this is the factor kept per sample, so it is multiplied in
    // directly.
    overCatchDecay = std::exp (-1.0 / (0.03 * fs));
}

void SlamChannel::prepare (double fs) noexcept
{
    sideChain100.designHighPass (173.2, fs);
    sideChain200.designHighPass (346.4, fs);
    designPresence (presence, fs);
    hfSplit.designHighPass (3000.0, fs);
    feedbackLowPass.designLowPass (700.0, fs);
    splitLowPass.designLowPass (700.0, fs);
    detectorLowPass.designLowPass (700.0, fs);
    lowPair.design (fs);
    highPair.design (fs);
    dcBlocker.designHighPass (4.0, fs);

    inputAlign.design (fs, false);
    clip1Align.design (fs, true);
    // Must be designed like clip1Align, because finish() subtracts this delayed input from the
    // first clipper's output and both have to lag equally.
    fetInputAlign.design (fs, true);
    clip2Align.design (fs, true);
    outputAlign.design (fs, false);

    inputSaturation.setBias (0.012, 7.199827206638698e-05);
    outputSaturation.setBias (0.01, 4.999916668890769e-05);
    // Matches the four alignments in series: 1.5 samples each makes 6, and from 150 kHz the two
    // clippers take 2 each, making 7.
    dry.delay = fs >= 150000.0 ? 7 : 6;
    reset();
}

void SlamChannel::reset() noexcept
{
    for (auto* f : { &sideChain100, &sideChain200, &hfSplit, &feedbackLowPass, &splitLowPass, &detectorLowPass, &dcBlocker })
        f->clear();
    presence.clear();
    lowPair.clear();
    highPair.clear();
    for (auto* a : { &inputAlign, &clip1Align, &fetInputAlign, &clip2Align, &outputAlign })
        a->clear();
    inputSaturation.clear();
    outputSaturation.clear();
    clip1.clear();
    clip2.clear();
    clip1Second.clear();
    clip2Second.clear();
    power = hfPower = hfRatio = fastReduction = slowMemory = 0.0;
    attackReduction = overCatchReduction = smoothed1 = smoothed2 = previousOutput = 0.0;
    // Unity gains, since detectFet() reads them before finish() has written any.
    lowGain = highGain = 1.0;
    dry.clear();
}

void SlamChannel::detectPower (double v, int sideChain, bool autoHf, const SlamConstants& k) noexcept
{
    double h = v;
    if (sideChain == 1)
        h = sideChain100.process (v) * sideChainGain100;
    else if (sideChain == 2)
        h = presence.process (sideChain200.process (v)) * sideChainGain200;

    power += (h * h - power) * k.powerAveraging;
    if (autoHf)
    {
        const double hf = hfSplit.process (h);
        hfPower += (hf * hf - hfPower) * k.powerAveraging;
        // Both powers share one averaging time, so their quotient is a steady share; near silence
        // it is taken as 0 rather than divided.
        const double share = power > 1.0e-12 ? std::min (hfPower / power, 1.0) : 0.0;
        hfRatio += (share - hfRatio) * k.hfSmoothing;
    }
}

// Maps the high-frequency share q to a ratio from 1.5 to 10 by share^0.8. With q = 0.2 the share
// is 0.5 and the ratio about 6.4; from q = 0.4 up it stays at 10. Zero is kept away from the
// logarithm.
double SlamChannel::autoHfRatio (double q) noexcept
{
    const double share = std::min (2.5 * q, 1.0);
    return 1.5 + 8.5 * (share > 0.0 ? std::exp (0.8 * std::log (share)) : 0.0);
}

double SlamChannel::elopTarget (double linkedPower, double q, double ratio, double thresholdDb, double thresholdPower) noexcept
{
    // Skips the logarithm in quiet passages. This agrees with the curve below as long as
    // thresholdPower is no higher than the power at which over reaches -4.
    if (linkedPower + 1.0e-20 <= thresholdPower)
        return 0.0;

    const double r = ratio > 0.0 ? ratio : autoHfRatio (q);
    const double over = 10.0 * std::log10 (linkedPower + 1.0e-20) + 3.0103 - thresholdDb; // a sine's peak
    const double slope = 1.0 - 1.0 / r;
    // Quadratic knee 8 dB wide that meets the straight line in value and slope: at ratio 4, slope
    // is 0.75, giving 0.75 dB at over = 0 and 3 dB at over = 4 from either formula.
    double g = over <= -4.0 ? 0.0 : (over < 4.0 ? slope * (over + 4.0) * (over + 4.0) / 16.0 : slope * over);
    if (g > 16.0)
        g = 22.0 - 6.0 * std::exp (-(g - 16.0) / 6.0);
    return g;
}

double SlamChannel::elopBallistics (double g, double active, const SlamConstants& k) noexcept
{
    if (g > fastReduction)
    {
        // Deeper targets are approached faster: the speed is 1 at 6 dB and 2 from 24 dB up.
        // Capping the weight at 1 prevents overshoot.
        const double speed = g < 1.0 ? 0.408248290463863 : std::sqrt (std::min (g, 24.0) / 6.0); // sqrt (1/6)
        fastReduction += (g - fastReduction) * std::min (k.elopAttack * speed, 1.0);
    }
    else
    {
        fastReduction += (g - fastReduction) * k.elopRelease;
    }

    // The slow memory charges from the fast reduction, and 55% of it holds the release up after
    // long compression.
    slowMemory += (fastReduction - slowMemory) * (fastReduction > slowMemory ? k.memoryRise : k.memoryDecay);
    const double memory = 0.55 * slowMemory;
    const double distance = std::abs (fastReduction - memory);
    const double width = 0.1 * (fastReduction + memory);
    // Rounds the corner of the maximum where the two are close: both at 4 dB give width 0.8 and
    // 0.2 dB extra. The strict test also avoids 0 / 0 when both are 0.
    const double soft = width > distance ? (width - distance) * (width - distance) / (4.0 * width) : 0.0;
    return (std::max (fastReduction, memory) + soft) * active;
}

void SlamChannel::detectFet (const lanes::Pair& lowPairOutput, const lanes::Pair& highPairOutput, double lowBand, double& e, double& z) noexcept
{
    const double highScale = 1.0 - 0.5 * lowBand;
    const double p = previousOutput;
    const double pLow = feedbackLowPass.process (p);
    // The highs count for as little as half when lowBand is 1, matching the smaller reduction
    // finish() gives them.
    z = std::abs (pLow + (p - pLow) * highScale);

    const double high = highGain * highScale;
    const double x = lanes::leftOf (lowPairOutput) * lowGain + lanes::leftOf (highPairOutput) * high;
    const double y = lanes::rightOf (lowPairOutput) * lowGain + lanes::rightOf (highPairOutput) * high;
    e = std::sqrt (x * x + y * y);
}

double SlamChannel::clipStage (SlamAlignment& align, KneeClip::FirstOrder& first, KneeClip::SecondOrder& second,
                               double x, double& residual) noexcept
{
    double d;
    const double aligned = align.process (x, d);
    // align.process() has to run first because it sets d. The integrator must suit the mode, as
    // first lags d by half a sample and second by a whole one, which is what aligned allows for.
    residual = align.mode == 2 ? second.process (d, clipKnee) : first.process (d, clipKnee);
    return aligned;
}

double SlamChannel::fetExcess (double level, double threshold, double thresholdDb) noexcept
{
    const double plus = level + 1.0e-20;
    // Comparing before converting saves the logarithm below threshold; thresholdDb must be the
    // same threshold in decibels, or the excess would jump at the crossing.
    return plus > threshold ? 20.0 * std::log10 (plus) - thresholdDb : 0.0;
}

double SlamChannel::finish (double u, double overE, double overZ, const FetControls& c, const SlamConstants& k,
                            double& fetReduction, double& d) noexcept
{
    if (c.clipRelease)
    {
        // Only the sources are zeroed; the two smoothers below still glide the gain back to unity.
        attackReduction = overCatchReduction = 0.0;
    }
    else
    {
        if (overE > 0.0)
            attackReduction = std::min (attackReduction + overE * c.attack, 24.0);
        else
            attackReduction = std::max (attackReduction - c.releaseRate, 0.0);
        if (overZ > 1.0)
            overCatchReduction = std::min (overCatchReduction + (overZ - 1.0) * k.overCatch, 24.0);
        overCatchReduction *= k.overCatchDecay;
    }

    // The larger reduction wins rather than their sum, and two equal one-pole stages keep gain
    // steps from clicking.
    smoothed1 += (std::max (attackReduction, overCatchReduction) * c.active - smoothed1) * k.gainSmoothing;
    smoothed2 += (smoothed1 - smoothed2) * k.gainSmoothing;
    const double reduction = smoothed2;
    fetReduction = reduction;

    // Gains; the split low-pass always runs so its state is current when the
    // low band is faded in.
    const double highScale = 1.0 - 0.5 * c.lowBand;
    const double uLow = splitLowPass.process (u);
    const bool reducing = reduction > 1.0e-9;
    // The constant is ln(10) / 20, so 6 dB of reduction gives a gain of about 0.501.
    const double gFull = reducing ? std::exp (-reduction * 0.11512925464970228) : 1.0;
    double gHigh = gFull, w = gFull * u;
    if (c.lowBand > 0.0 && reducing)
    {
        // With lowBand at 1, 6 dB on the lows is 3 dB on the highs. Taking the highs as u - uLow
        // lets the bands sum back to u when their gains are equal.
        gHigh = std::exp (-reduction * highScale * 0.11512925464970228);
        w = uLow * gFull + (u - uLow) * gHigh;
    }
    // Stored for the next detectFet(), with the same blend towards unity that amount applies to
    // the audio below.
    lowGain = gFull * c.amount + (1.0 - c.amount);
    highGain = gHigh * c.amount + (1.0 - c.amount);

    // Harmonics, largest at two thirds of full gain and none at full gain,
    // where their curve (a square root and a division) is left out.
    double odd = 0.0, even;
    if (reducing)
    {
        const double dn = w / std::sqrt (0.25 * w * w + 1.0);
        // Peaks at 1 when gFull is 2/3: 6.75 * 1/3 * 4/9.
        const double bump = 6.75 * (1.0 - gFull) * gFull * gFull;
        odd = bump * 0.03 * dn * dn * dn;
        // The squared term is never negative and so carries an offset, which the blocker removes;
        // feeding it 0 in the other branch lets its state settle.
        even = dcBlocker.process (bump * 0.002 * dn * dn);
    }
    else
    {
        even = dcBlocker.process (0.0);
    }

    double residual1;
    // Dividing by the threshold puts the clipper's ceiling of 1 at that level, so inverseThreshold
    // must be the reciprocal of c.threshold.
    const double aligned1 = clipStage (clip1Align, clip1, clip1Second, (w + odd + even) * c.inverseThreshold, residual1);
    // Each clipper's residual joins only where its switch is on, yet both
    // always run, so that their antialiasing state is current when it joins.
    // Left out rather than weighted by 0, it keeps them off the path from one
    // sample's gain to the next.
    const double out1 = (c.clipRelease ? aligned1 + c.active * residual1 : aligned1) * c.threshold;
    double unused;
    const double uAligned = fetInputAlign.process (u, unused);

    const double x2 = ((out1 - uAligned) * c.amount + uAligned) * (1.0 / clipScale);
    double residual2;
    const double aligned2 = clipStage (clip2Align, clip2, clip2Second, x2, residual2);
    const double y2 = (c.clipFlag != 0.0 ? aligned2 + residual2 * c.clipFlag : aligned2) * clipScale;

    // d goes to the nonlinearity that follows, while the returned value is delayed to line up with
    // its residual.
    return outputAlign.process (y2, d);
}
} // namespace torvel
