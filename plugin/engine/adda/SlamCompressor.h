#pragma once

#include "dsp/DelayLines.h"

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
        int elopMode = 1;       // 0..4
        int sideChain = 0;      // 0..2
        double slamOutput = 0.0; // dB
        int fetThreshold = 8;   // 0..11, 11 = OUT
        int fetMode = 1;        // 0..4
        int fetAttack = 1;      // 0..2
        int fetRelease = 6;     // 0..10
        bool link = true;       // STEREO
    };

    Settings settings;
    double rate = 48000.0;
    ShortDelay<8> dryLeft, dryRight;

    // Per block, for the meters and needles: dB of gain reduction.
    double elopReduction = 0.0;
    double fetReduction = 0.0;
    double elopAverage = 0.0;

    /** The dry-path delay at a running rate fs. */
    static int delayFor (double fs) noexcept { return fs >= 150000.0 ? 7 : 6; }

    /** Stores the rate and its constants, then resets. TODO: the detector and
        filter constants. */
    void prepare (double fs) noexcept
    {
        rate = fs;
        dryLeft.delay = dryRight.delay = delayFor (fs);
        reset();
    }

    /** Clears every state and settles every control. */
    void reset() noexcept
    {
        dryLeft.clear();
        dryRight.clear();
        elopReduction = fetReduction = elopAverage = 0.0;
    }

    /** TODO: the compressors; until they land the signal takes the bypassed
        path, the dry delay. */
    void process (double* left, double* right, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] = dryLeft.process (left[i]);
            right[i] = dryRight.process (right[i]);
        }
        elopReduction = fetReduction = elopAverage = 0.0;
    }
};
} // namespace torvel
