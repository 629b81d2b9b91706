#pragma once

#include "dsp/FirstOrderSection.h"
#include "HilbertPair.h"
#include "KneeClip.h"
#include "SlamAlignment.h"
#include "SlamSaturation.h"
#include "dsp/Biquad.h"
#include "dsp/ShortDelay.h"

namespace torvel
{
/** Rate-dependent coefficients shared by both channels of the compressor. */
struct SlamConstants
{
    double gainSmoothing = 1.0;   // cG, 6 kHz
    double elopAttack = 1.0;      // cA, 3 ms base
    double elopRelease = 1.0;     // cR, 60 ms
    double memoryRise = 1.0;      // cU, 1.2 s
    double memoryDecay = 1.0;     // cD, 2.5 s
    double powerAveraging = 1.0;  // cP, 12 ms
    double hfSmoothing = 1.0;     // cH, 50 ms
    double overCatch = 1.0;       // cO, 20 us
    double overCatchDecay = 0.0;  // dO, 30 ms

    void design (double fs) noexcept;
};

/** What the FET half of one channel needs for one sample. */
struct FetControls
{
    double active = 0.0;          // FET active ramp
    double clipFlag = 0.0;        // output soft clip ramp
    double lowBand = 0.0;         // low-band flag pole
    double amount = 1.0;          // 50 % blend pole
    double thresholdDb = 0.0;
    double threshold = 1.0;       // linear
    double inverseThreshold = 1.0;
    double attack = 1.0;          // cT
    double releaseRate = 0.0;     // dB per sample; 0 with "CLIP"
    bool clipRelease = false;     // release index 0
};

/** One channel of the SLAM! compressor: its side-chain filters, detectors,
    gain computers, antialiased nonlinearities with their alignment stages and
    the dry delay. The compressor drives the steps in order so the two
    channels can be linked between them. */
struct SlamChannel
{
    static constexpr double clipKnee = 0.5;
    static constexpr double clipScale = 0.6470299363900639;
    static constexpr double sideChainGain100 = 1.5848931924611136; // +4 dB
    static constexpr double sideChainGain200 = 1.6788040181225603; // +4.5 dB

    FirstOrderSection sideChain100, sideChain200, hfSplit;
    Biquad presence;
    FirstOrderSection feedbackLowPass, splitLowPass, detectorLowPass;
    HilbertPair lowPair, highPair;
    FirstOrderSection dcBlocker;
    SlamAlignment inputAlign, clip1Align, fetInputAlign, clip2Align, outputAlign;
    SlamSaturation inputSaturation, outputSaturation;
    KneeClip::FirstOrder clip1, clip2;
    KneeClip::SecondOrder clip1Second, clip2Second;

    // ELOP
    double power = 0.0, hfPower = 0.0, hfRatio = 0.0, fastReduction = 0.0, slowMemory = 0.0;
    // FET
    double attackReduction = 0.0, overCatchReduction = 0.0, smoothed1 = 0.0, smoothed2 = 0.0;
    double lowGain = 1.0, highGain = 1.0, previousOutput = 0.0;

    ShortDelay<8> dry;

    /** Designs every filter and alignment stage for fs, then resets. */
    void prepare (double fs) noexcept;
    void reset() noexcept;

    /** Side-chain filter and power detectors (and the 3 kHz share for AUTO HF). */
    void detectPower (double v, int sideChain, bool autoHf, const SlamConstants&) noexcept;

    /** The opto static curve for a (linked) power: the reduction it asks for
        in dB. ratio <= 0 takes the AUTO HF ratio from q; at or below
        thresholdPower the power is under the knee and no logarithm is taken. */
    static double elopTarget (double linkedPower, double q, double ratio, double thresholdDb, double thresholdPower) noexcept;

    /** The opto attack and two-speed release toward a target: the reduction in dB. */
    double elopBallistics (double target, double active, const SlamConstants&) noexcept;

    double elopReduction (double linkedPower, double q, double ratio, double thresholdDb,
                          double thresholdPower, double active, const SlamConstants& k) noexcept
    {
        return elopBallistics (elopTarget (linkedPower, q, ratio, thresholdDb, thresholdPower), active, k);
    }

    /** A FET detector level's excess over the threshold in dB, 0 at or below it. */
    static double fetExcess (double level, double threshold, double thresholdDb) noexcept;

    /** The ratio of "AUTO HF" for a 3 kHz power share q. */
    static double autoHfRatio (double q) noexcept;

    /** The FET detector's band split of its input u: the low band and the
        rest, which its low and high quadrature pairs take. Nothing fed back
        reaches them (nor the pairs), so they may run ahead of the rest. */
    void splitBands (double u, double& low, double& high) noexcept
    {
        low = detectorLowPass.process (u);
        high = u - low;
    }

    /** Feedback level z of the previous output and quadrature level e of the
        same sample's quadrature pairs' outputs (low and high band), weighted
        by the gains in force. */
    void detectFet (const lanes::Pair& lowPairOutput, const lanes::Pair& highPairOutput, double lowBand, double& e, double& z) noexcept;

    /** FET gain computer (from the excesses of the quadrature and feedback
        levels), gain stage, harmonics, the two clippers and the output
        alignment: returns the aligned sample, the output saturation's
        argument through d and the FET reduction in dB through fetReduction. */
    double finish (double u, double excessE, double excessZ, const FetControls&, const SlamConstants&,
                   double& fetReduction, double& d) noexcept;

    /** The channel's wet sample: the aligned sample plus the output
        saturation's residual, which the next sample's feedback detector sees. */
    double output (double aligned, double saturated) noexcept
    {
        previousOutput = aligned + saturated;
        return previousOutput;
    }

private:
    double clipStage (SlamAlignment&, KneeClip::FirstOrder&, KneeClip::SecondOrder&, double x, double& residual) noexcept;
};
} // namespace torvel
