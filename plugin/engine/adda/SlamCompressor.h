#pragma once

#include "SlamChannel.h"

namespace torvel
{
/** "SLAM!": the dual opto/FET compressor of the AD/DA section. Its wet and dry
    paths stay aligned at 6 running-rate samples of delay (7 at 150 kHz and up). */
struct SlamCompressor
{
    struct Settings
    {
        bool slamOn = true;
        int elopThreshold = 2;  // 0..11, 11 = OUT
        int elopMode = 1;       // 0 AUTO HF, 1..4 ratios 2, 3, 5, 10
        int sideChain = 0;      // 0 FLAT, 1 100 Hz, 2 200 Hz
        double slamOutput = 0.0; // dB
        int fetThreshold = 8;   // 0..11, 11 = OUT
        int fetMode = 1;        // 0 50 %, 1 NORM, 2 LP LIM, 3 BOTH, 4 CLIP +18
        int fetAttack = 1;      // 0..2
        int fetRelease = 6;     // 0 CLIP, 1..10
        bool link = true;       // STEREO
    };

    /** A control moving linearly (ramp) or by a one-pole (glide) to its target. */
    struct Control
    {
        double value = 0.0, target = 0.0, rate = 1.0; // rate: ramp step or glide pole
    };

    Settings settings;
    double rate = 48000.0;
    SlamConstants constants;
    SlamChannel left, right;

    Control on, elopActive, fetActive, clipFlag;                       // ramps
    Control elopThresholdDb, fetThresholdDb, outputGain, lowBand, amount; // glides

    // Per block, for the meters and needles: dB of gain reduction.
    double elopReduction = 0.0;
    double fetReduction = 0.0;
    double elopAverage = 0.0;

    /** The compressor's delay, the same on its wet and dry paths, at a running rate fs. */
    static int delayFor (double fs) noexcept { return fs >= 150000.0 ? 7 : 6; }

    /** Stores the rate, its constants and every filter design, then resets. */
    void prepare (double fs) noexcept;

    /** Clears every state and settles every control on its target. */
    void reset() noexcept;

    void process (double* leftSamples, double* rightSamples, int count) noexcept;

private:
    double cachedElopThresholdDb = 1.0e300, elopThresholdPower = 0.0;
    double cachedFetThresholdDb = 1.0e300, fetThresholdLinear = 1.0, fetThresholdInverse = 1.0;

    void setTargets() noexcept;
    void advanceControls() noexcept;
    bool controlsSettled() const noexcept;
    void bypass (double* leftSamples, double* rightSamples, int count) noexcept;
};
} // namespace torvel
