/*
 * Processes stereo blocks in place, blending a delayed dry signal with a path that runs through
 * input saturation, the opto stage and the FET stage. Filter and detector state lives in the two
 * channels; process() loads most of it into two-lane objects, runs the block in chunks and hands
 * the state back after the last one. Settings are read at the start of a block and become targets,
 * which the controls then approach sample by sample. prepare() has to run before process(),
 * because it sets the control rates and the filter designs.
 */
#include "SlamCompressor.h"

#include "SlamChannelPair.h"
#include "SlamOptoPair.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace torvel
{
namespace
{
// The steps are uneven: 2 dB up to 14, then 1 dB. With the 24 subtracted in thresholdDb(), index 2
// gives 14 - 24 = -10 and index 10 gives -2.
constexpr double thresholdTableDbu[11] { 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22 };
// Indexed by elopMode - 1. Mode 0 has no entry and passes a ratio of 0, which elopTarget() takes
// as AUTO HF.
constexpr double elopRatios[4] { 2.0, 3.0, 5.0, 10.0 };
constexpr double fetAttackSeconds[3] { 0.0001, 0.001, 0.01 };
// Entry 0 must never be used as a divisor; process() tests for release index 0 first.
constexpr double fetReleaseSeconds[11] { 0.0, 0.01, 0.025, 0.05, 0.075, 0.1, 0.2, 0.5, 1.0, 1.5, 2.0 };

/** Threshold in dBFS of index 0..10. */
double thresholdDb (int index) noexcept { return thresholdTableDbu[std::clamp (index, 0, 10)] - 24.0; }

// The step that would reach or pass the target lands exactly on it, since controlsSettled() and
// the bypass test compare without a tolerance.
void ramp (SlamCompressor::Control& c) noexcept
{
    if (c.value < c.target)
        c.value = c.value + c.rate >= c.target ? c.target : c.value + c.rate;
    else if (c.value > c.target)
        c.value = c.value - c.rate <= c.target ? c.target : c.value - c.rate;
}

void glide (SlamCompressor::Control& c) noexcept
{
    c.value = (c.value - c.target) * c.rate + c.target;
    // A one-pole only creeps toward its target, so the last 1e-12 is closed by hand; otherwise the
    // control might never count as settled.
    if (std::abs (c.value - c.target) < 1.0e-12)
        c.value = c.target;
}
} // namespace

void SlamCompressor::prepare (double fs) noexcept
{
    rate = fs;
    constants.design (fs);
    left.prepare (fs);
    right.prepare (fs);

    // Step per sample for a full 0 to 1 travel: 0.02 s at 48 kHz is 960 samples, so 1/960. The max
    // keeps a step from exceeding 1.
    const auto step = [fs] (double seconds) { return 1.0 / std::max (1.0, seconds * fs); };
    // The distance left shrinks to 1/e in the given time.
    const auto pole = [fs] (double seconds) { return std::exp (-1.0 / (seconds * fs)); };
    on.rate = step (0.02);
    elopActive.rate = fetActive.rate = clipFlag.rate = step (0.03);
    elopThresholdDb.rate = fetThresholdDb.rate = pole (0.08);
    outputGain.rate = pole (0.03);
    lowBand.rate = pole (1.3);
    amount.rate = pole (0.05);
    reset();
}

void SlamCompressor::setTargets() noexcept
{
    const auto& s = settings;
    const int fetMode = std::clamp (s.fetMode, 0, 4);
    on.target = s.slamOn ? 1.0 : 0.0;
    elopActive.target = s.elopThreshold < 11 ? 1.0 : 0.0;
    fetActive.target = s.fetThreshold < 11 ? 1.0 : 0.0;
    clipFlag.target = fetMode == 3 || fetMode == 4 ? 1.0 : 0.0;
    // At index 11 (OUT) the old threshold target stays, so the threshold doesn't jump to a new
    // setting while the active ramp fades the stage out.
    if (s.elopThreshold < 11)
        elopThresholdDb.target = thresholdDb (s.elopThreshold);
    if (s.fetThreshold < 11)
        fetThresholdDb.target = thresholdDb (s.fetThreshold);
    // Decibels to linear gain, the factor being ln 10 / 20: 6 dB gives about 1.995.
    outputGain.target = std::exp (s.slamOutput * 0.11512925464970228);
    lowBand.target = fetMode == 2 || fetMode == 3 ? 1.0 : 0.0;
    amount.target = fetMode == 0 ? 0.5 : 1.0;
}

void SlamCompressor::reset() noexcept
{
    left.reset();
    right.reset();
    // setTargets() leaves a threshold target alone at index 11, so both are set here first, with
    // OUT taken as index 10.
    elopThresholdDb.target = thresholdDb (std::min (settings.elopThreshold, 10));
    fetThresholdDb.target = thresholdDb (std::min (settings.fetThreshold, 10));
    setTargets();
    for (auto* c : { &on, &elopActive, &fetActive, &clipFlag, &elopThresholdDb, &fetThresholdDb, &outputGain, &lowBand, &amount })
        c->value = c->target;
    // No threshold equals 1e300, so the next advanceControls() is bound to recompute the linear
    // thresholds.
    cachedElopThresholdDb = cachedFetThresholdDb = 1.0e300;
    elopReduction = fetReduction = elopAverage = 0.0;
}

bool SlamCompressor::controlsSettled() const noexcept
{
    for (const auto* c : { &on, &elopActive, &fetActive, &clipFlag, &elopThresholdDb, &fetThresholdDb, &outputGain, &lowBand, &amount })
        if (c->value != c->target)
            return false;
    // After a reset all controls sit on their targets while the linear thresholds are still stale;
    // this check forces one advance before chunks may skip it.
    return cachedElopThresholdDb == elopThresholdDb.value && cachedFetThresholdDb == fetThresholdDb.value;
}

void SlamCompressor::advanceControls() noexcept
{
    ramp (on);
    ramp (elopActive);
    ramp (fetActive);
    ramp (clipFlag);
    glide (elopThresholdDb);
    glide (fetThresholdDb);
    glide (outputGain);
    glide (lowBand);
    glide (amount);

    // The linear thresholds follow only when the glides move.
    if (elopThresholdDb.value != cachedElopThresholdDb)
    {
        cachedElopThresholdDb = elopThresholdDb.value;
        // A threshold of -10 dB gives 10^(-1.70103), about 0.0199.
        elopThresholdPower = std::exp ((cachedElopThresholdDb - 7.0103) * 0.23025850929940458); // 10^(x/10)
    }
    if (fetThresholdDb.value != cachedFetThresholdDb)
    {
        cachedFetThresholdDb = fetThresholdDb.value;
        fetThresholdLinear = std::exp (cachedFetThresholdDb * 0.11512925464970228);
        fetThresholdInverse = 1.0 / fetThresholdLinear;
    }
}

// The dry delays keep running, so the latency stays the same and their history is current when the
// compressor comes back on. No other channel state moves.
void SlamCompressor::bypass (double* leftSamples, double* rightSamples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        leftSamples[i] = left.dry.process (leftSamples[i]);
        rightSamples[i] = right.dry.process (rightSamples[i]);
    }
    elopReduction = fetReduction = elopAverage = 0.0;
}

void SlamCompressor::process (double* leftSamples, double* rightSamples, int count) noexcept
{
    on.target = settings.slamOn ? 1.0 : 0.0;
    // Both must be zero: switching off still needs the full path until the ramp has faded out, and
    // switching on starts from a value of 0.
    if (on.value == 0.0 && on.target == 0.0)
    {
        bypass (leftSamples, rightSamples, count);
        return;
    }

    setTargets();
    const auto& s = settings;
    const int elopMode = std::clamp (s.elopMode, 0, 4);
    const double ratio = elopMode == 0 ? 0.0 : elopRatios[elopMode - 1];
    const bool autoHf = elopMode == 0;
    const int sideChain = std::clamp (s.sideChain, 0, 2);
    const bool link = s.link;
    const double attackSeconds = fetAttackSeconds[std::clamp (s.fetAttack, 0, 2)];
    const int release = std::clamp (s.fetRelease, 0, 10);

    FetControls fet;
    // Share of the excess added per sample: 1 ms at 48 kHz is 48 samples, giving about 0.0206.
    fet.attack = 1.0 - std::exp (-1.0 / (std::max (attackSeconds, 1.0e-6) * rate));
    // The table time is the time to release 10 dB: index 6, 0.2 s at 48 kHz, gives 10 / 9600,
    // about 0.00104 dB per sample.
    fet.releaseRate = release > 0 ? 10.0 / (fetReleaseSeconds[release] * rate) : 0.0;
    fet.clipRelease = release == 0;

    // Both channels' saturations in the lanes of one vector.
    using lanes::pairOf;
    lanes::PairSlamAlignment inputAlign (left.inputAlign, right.inputAlign);
    lanes::PairSlamSaturation<lanes::VectorMaths> inputSaturation (left.inputSaturation, right.inputSaturation);
    using FetLoop = lanes::PairSlamChannel<lanes::VectorMaths>;
    using Quadrature = FetLoop::Quadrature;
    FetLoop fetLoop (left, right, link);
    using Opto = lanes::PairSlamOpto<lanes::VectorMaths>;
    Opto opto (left, right, { sideChain, autoHf, link, ratio });
    lanes::PairFirstOrder detectorLowPass (left.detectorLowPass, right.detectorLowPass);
    lanes::Pair elopSums (0.0), elopMaxima (0.0);
    lanes::Pair fetMaxima (0.0);

    constexpr int chunkSize = Opto::most;
    for (int start = 0; start < count; start += chunkSize)
    {
        // The input alignment and saturation for the whole chunk first: nothing
        // fed back reaches them, and the saturation's curves then run side by side.
        const int n = std::min (chunkSize, count - start);
        lanes::Pair aligned[chunkSize], saturated[chunkSize];
        for (int k = 0; k < n; ++k)
            aligned[k] = inputAlign.process (pairOf (leftSamples[start + k], rightSamples[start + k]), saturated[k]);
        inputSaturation.process (saturated, n);

        // Then the controls, the opto half and the FET detector's band split
        // and quadrature pairs for the whole chunk: none of them takes
        // anything fed back either. Only the FET's own loop (gain, clippers,
        // output saturation, back to its detector) is left for the last pass,
        // sample by sample.
        FetControls controls[chunkSize];
        Opto::Controls optoControls[chunkSize];
        double mix[chunkSize];
        // Settled controls stay as they are: a ramp or glide at its target
        // does not move, so the chunk skips them.
        const bool settled = controlsSettled();
        for (int k = 0; k < n; ++k)
        {
            if (! settled)
                advanceControls();
            optoControls[k] = { elopThresholdDb.value, elopThresholdPower, elopActive.value, outputGain.value };
            FetControls& c = controls[k];
            // Copies the values that are fixed for the block, so it must come before the
            // per-sample fields are filled in.
            c = fet;
            c.active = fetActive.value;
            c.clipFlag = clipFlag.value;
            c.lowBand = lowBand.value;
            c.amount = amount.value;
            c.thresholdDb = fetThresholdDb.value;
            c.threshold = fetThresholdLinear;
            c.inverseThreshold = fetThresholdInverse;
            mix[k] = on.value;
        }

        lanes::Pair fetInputs[chunkSize], elopReductions[chunkSize];
        for (int k = 0; k < n; ++k)
            fetInputs[k] = aligned[k] + saturated[k];
        // The band split and the FET loop read fetInputs after this call, so it has to stay ahead
        // of them.
        opto.process (fetInputs, optoControls, n, constants, elopReductions);

        double lowLeft[chunkSize], highLeft[chunkSize], lowRight[chunkSize], highRight[chunkSize];
        for (int k = 0; k < n; ++k)
        {
            elopSums += elopReductions[k];
            elopMaxima = lanes::stdMax (elopMaxima, elopReductions[k]);
            const lanes::Pair low = detectorLowPass.process (fetInputs[k]);
            lanes::split (low, lowLeft[k], lowRight[k]);
            lanes::split (fetInputs[k] - low, highLeft[k], highRight[k]);
        }

        // The four quadrature pairs (low and high band of each channel) side by side.
        lanes::Pair quadrature[4][chunkSize];
        // These four are worked on directly in the channels, so they need no storeTo(). Their
        // order must match the bands and the members of Quadrature.
        HilbertPair* const pairs[4] { &left.lowPair, &left.highPair, &right.lowPair, &right.highPair };
        const double* const bands[4] { lowLeft, highLeft, lowRight, highRight };
        lanes::Pair* const outputs[4] { quadrature[0], quadrature[1], quadrature[2], quadrature[3] };
        HilbertPair::processFour (pairs, bands, outputs, n);

        // The FET loop, both channels side by side.
        for (int k = 0; k < n; ++k)
        {
            const int i = start + k;
            const Quadrature q { quadrature[0][k], quadrature[1][k], quadrature[2][k], quadrature[3][k] };
            lanes::Pair reduction;
            const auto out = fetLoop.process (pairOf (leftSamples[i], rightSamples[i]), fetInputs[k], q,
                                              controls[k], constants, mix[k], reduction);
            // Overwrites the input only now, after the loop has taken the same sample for its dry
            // path.
            lanes::split (out, leftSamples[i], rightSamples[i]);
            fetMaxima = lanes::stdMax (fetMaxima, reduction);
        }
    }
    // Returning before these calls would lose the block's filter and detector state.
    inputAlign.storeTo (left.inputAlign, right.inputAlign);
    inputSaturation.storeTo (left.inputSaturation, right.inputSaturation);
    fetLoop.storeTo (left, right);
    opto.storeTo (left, right);
    detectorLowPass.storeTo (left.detectorLowPass, right.detectorLowPass);

    elopReduction = std::max (lanes::leftOf (elopMaxima), lanes::rightOf (elopMaxima));
    fetReduction = std::max (lanes::leftOf (fetMaxima), lanes::rightOf (fetMaxima));
    // The larger channel's mean, not the mean of both: sums of 480 and 960 over 480 samples give 2
    // dB. An empty block gives 0 instead of dividing by zero.
    elopAverage = count > 0 ? std::max (lanes::leftOf (elopSums), lanes::rightOf (elopSums)) / count : 0.0;
}
} // namespace torvel
