#pragma once

#include "../dsp/Flushed.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
/** The preamp's automatic gain match, shared by both channels: the input's
    and the output's mean powers over about half a second, and a gain of
    their square-rooted ratio (held while the input is silent), glided by two
    75 ms poles. Its own small record, so that a block kernel can take a
    copy into registers and hand it back. */
struct PreampGainMatch
{
    bool gainMatch = true;
    double inputPower = 0.0, outputPower = 0.0;
    double inputAccumulator = 0.0, outputAccumulator = 0.0;
    double powerCoefficient = 0.0;
    double gainTarget = 1.0, gainSmoothed1 = 1.0, gainSmoothed2 = 1.0, gainPole = 0.0;
    /** The applied gain-match gain, a linear factor the meters report. */
    double gainMatchGain = 1.0;

    /** Advances the gain match by one sample from the last sample's powers. */
    void beginSample() noexcept
    {
        inputPower = flushed (inputPower + (inputAccumulator - inputPower) * powerCoefficient);
        outputPower = flushed (outputPower + (outputAccumulator - outputPower) * powerCoefficient);
        inputAccumulator = outputAccumulator = 0.0;

        if (! gainMatch)
            gainTarget = 1.0;
        else if (inputPower > 1.0e-10)
            gainTarget = std::clamp (std::sqrt (inputPower / std::max (outputPower, 1.0e-30)), 0.25, 4.0);

        gainSmoothed1 = gainTarget + (gainSmoothed1 - gainTarget) * gainPole;
        if (std::abs (gainSmoothed1 - gainTarget) < 1.0e-12)
            gainSmoothed1 = gainTarget;
        gainSmoothed2 = gainSmoothed1 + (gainSmoothed2 - gainSmoothed1) * gainPole;
        if (std::abs (gainSmoothed2 - gainSmoothed1) < 1.0e-12)
            gainSmoothed2 = gainSmoothed1;
        gainMatchGain = gainSmoothed2;
    }

    /** Adds one channel's input sample and normalised output sample to the
        sums the next beginSample() takes. */
    void accumulate (double input, double normalised) noexcept
    {
        inputAccumulator += input * input;
        outputAccumulator += normalised * normalised;
    }

    /** Back to unity with the powers cleared. */
    void resetGainMatch() noexcept
    {
        gainTarget = gainSmoothed1 = gainSmoothed2 = gainMatchGain = 1.0;
        inputPower = outputPower = inputAccumulator = outputAccumulator = 0.0;
    }
};
} // namespace torvel
