#pragma once

#include "TruePeakDetector.h"
#include "dsp/Biquad.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace torvel
{
/** One stereo meter point: sample peak, true peak, held peak and short-term
    loudness, published through atomics for the editor (-200 means nothing). */
struct LevelMeter
{
    TruePeakDetector4x detectorLeft, detectorRight;
    Biquad shelfLeft, highPassLeft, shelfRight, highPassRight;
    std::array<double, 30> blockRing {};
    double sampleRate = 48000.0;
    double blockSum = 0.0;
    double samplePeak = 0.0;
    double runningTruePeak = 0.0;
    double heldPeak = -200.0;
    int32_t blockLength = 4800;
    int32_t blockCount = 0;
    int32_t filled = 0;
    int32_t ringIndex = 0;

    std::atomic<float> truePeak { -200.0f };
    std::atomic<float> lufs { -200.0f };
    std::atomic<float> level { -200.0f };
    std::atomic<float> bar { -200.0f };
    std::atomic<bool> resetRequested { false };

    LevelMeter() noexcept;

    /** Sets the rate, designs the K-weighting filters and the loudness block
        length, clears the state and the published values. */
    void prepare (double fs) noexcept;

    /** Clears the signal state (filters, detectors, loudness blocks) when any of
        it has gone non-finite, which would otherwise poison every later reading.
        Finite state and the published values are left alone. */
    void clearNonFiniteState() noexcept;

    /** Measures a block without changing it: raises level and bar, lifts the
        hold in truePeak, and stores lufs at every completed 100 ms block. */
    void process (const double* left, const double* right, int n) noexcept;

private:
    void clearSignalState() noexcept;
    void completeLoudnessBlock() noexcept;
};
} // namespace torvel
