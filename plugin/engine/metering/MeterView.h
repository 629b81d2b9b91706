#pragma once

#include "LevelMeter.h"
#include "MeterReadings.h"

#include <atomic>

namespace torvel
{
/** What the editor may do with the values the audio thread publishes for it,
    and nothing more: take the readings that are held between reads (level,
    bar, the limiter's reduction), look at the others, and ask a meter to drop
    its held true peak. Every access is one atomic operation; a view is cheap
    to copy and valid as long as the engine it came from. */
class MeterView
{
public:
    /** One meter point: the input (after the input gain) or the output. */
    class Side
    {
    public:
        explicit Side (LevelMeter& levelMeter) noexcept : meter (&levelMeter) {}

        /** The sample peak in dB since the previous take; -200 when nothing came. */
        float takeLevel() noexcept { return meter->level.exchange (-200.0f); }

        /** The larger of sample and true peak in dB since the previous take. */
        float takeBar() noexcept { return meter->bar.exchange (-200.0f); }

        /** The held true-peak maximum in dB. */
        float truePeak() const noexcept { return meter->truePeak.load(); }

        /** The short-term loudness in LUFS. */
        float lufs() const noexcept { return meter->lufs.load(); }

        /** Drops the held true peak: the meter starts a new hold on its next block. */
        void clearHeldPeak() noexcept
        {
            meter->resetRequested.store (true);
            meter->truePeak.store (-200.0f);
        }

    private:
        LevelMeter* meter;
    };

    MeterView (LevelMeter& inputMeter, LevelMeter& outputMeter, MeterReadings& published,
               const std::atomic<int>& publishedFactor) noexcept
        : inputSide (inputMeter), outputSide (outputMeter), readings (&published), factorInForce (&publishedFactor)
    {
    }

    Side input() const noexcept { return inputSide; }
    Side output() const noexcept { return outputSide; }

    /** ELOP and FET gain reduction in dB, and the needles' positions. */
    float elop() const noexcept { return readings->elop.load(); }
    float fet() const noexcept { return readings->fet.load(); }
    float elopNeedle() const noexcept { return readings->elopNeedle.load(); }
    float fetNeedle() const noexcept { return readings->fetNeedle.load(); }

    /** The limiter's largest gain reduction in dB since the previous take. */
    float takeCeiling() noexcept { return readings->ceiling.exchange (0.0f); }

    /** The preamp's gain-match gain in dB. */
    float gainMatch() const noexcept { return readings->gainMatch.load(); }

    /** The oversampling factor in force: 1 until the engine is first prepared. */
    int factor() const noexcept { return factorInForce->load(); }

private:
    Side inputSide, outputSide;
    MeterReadings* readings;
    const std::atomic<int>* factorInForce;
};
} // namespace torvel
