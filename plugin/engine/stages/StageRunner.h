#pragma once

#include "../dsp/Ramps.h"
#include "DryPathAllpass.h"
#include "StageFrame.h"

#include <type_traits>

namespace torvel
{
/** Runs one colour stage over count running-rate samples in place: the on/off
    crossfade, pending changes applied at crossfade zero with cleared state,
    the amount glide with its derived values, the dry delay, the dry-path
    allpass and the Stereo, Mid or Side route around the stage's kernel.

    A stage provides changePending(), applyPendingChange() (takes the pending
    fields and clears its kernel state), updateDerived (amount), beginSample()
    and processSample (channel, input[, allpassedDry]). */
template <typename Stage>
void runColourStage (Stage& s, double* left, double* right, int count) noexcept
{
    constexpr bool hasAllpass = std::is_base_of_v<DryPathAllpass, Stage>;

    const auto target = [&s]
    {
        const bool wanted = s.on && (! Stage::amountCounts || s.amount > 0.0);
        return wanted && ! s.changePending() ? 1.0 : 0.0;
    };
    const auto kernel = [&s] (int channel, double x, double a)
    {
        if constexpr (hasAllpass)
            return s.processSample (channel, x, a);
        else
            return s.processSample (channel, x);
    };

    s.crossfadeTarget = target();
    if (s.crossfade == 0.0 && s.changePending())
    {
        s.applyPendingChange();
        s.amountSmoothed = s.amountTarget = s.amount;
        s.lastAmount = -1.0;
        s.crossfadeTarget = target();
    }

    if (s.crossfade == 0.0 && s.crossfadeTarget == 0.0)
    {
        s.passThroughDry (left, right, count);
        if constexpr (hasAllpass)
            s.runIdle (left, right, count);
        return;
    }

    s.amountTarget = s.amount;
    for (int i = 0; i < count; ++i)
    {
        s.crossfade = rampToward (s.crossfade, s.crossfadeTarget, s.crossfadeStep);
        const double c = s.crossfade;

        s.amountSmoothed = s.amountTarget + (s.amountSmoothed - s.amountTarget) * s.amountPole;
        if (std::abs (s.amountSmoothed - s.amountTarget) < 1.0e-12)
            s.amountSmoothed = s.amountTarget;
        if (s.amountSmoothed != s.lastAmount)
        {
            s.lastAmount = s.amountSmoothed;
            s.updateDerived (s.amountSmoothed);
        }
        s.beginSample();

        const double xL = left[i], xR = right[i];
        const double dL = s.dryLeft.process (xL), dR = s.dryRight.process (xR);
        double aL = dL, aR = dR;
        if constexpr (hasAllpass)
        {
            aL = s.allpassLeft.process (dL);
            aR = s.allpassRight.process (dR);
            s.mixRecord[(size_t) i] = c;
        }

        if (s.route == 0)
        {
            left[i] = dL + c * (aL - dL) + c * kernel (0, xL, aL);
            right[i] = dR + c * (aR - dR) + c * kernel (1, xR, aR);
        }
        else
        {
            const double sign = s.route == 1 ? 1.0 : -1.0;
            const double w = c * kernel (0, 0.5 * (xL + sign * xR), 0.5 * (aL + sign * aR));
            left[i] = dL + c * (aL - dL) + w;
            right[i] = dR + c * (aR - dR) + sign * w;
        }
    }
}
} // namespace torvel
