#pragma once

#include "CoreModel.h"
#include "simd/PairFilters.h"

#include <cmath>

namespace torvel::lanes
{
/** Two CoreModels with the same design (the two channels of one stage) in the
    lanes of a Pair: CoreModel::process() lane by lane. The two run in step,
    so they share the control-rate counter. */
struct PairCore
{
    static constexpr int operatorCount = CoreModel::operatorCount;

    PairFirstOrder inputLowPass, outputHighPass;
    Pair operators[operatorCount];
    Pair previous, next, feedback;
    const CoreModel* design; // a pointer, so that a kernel can keep a copy of the whole core
    int32_t counter;

    PairCore (const CoreModel& l, const CoreModel& r) noexcept
        : inputLowPass (l.inputLowPass, r.inputLowPass), outputHighPass (l.outputHighPass, r.outputHighPass),
          previous (pairOf (l.previous, r.previous)), next (pairOf (l.next, r.next)),
          feedback (pairOf (l.feedback, r.feedback)), design (&l), counter (l.counter)
    {
        for (int k = 0; k < operatorCount; ++k)
            operators[k] = pairOf (l.operators[(size_t) k], r.operators[(size_t) k]);
    }

    Pair evaluate (const Pair& x) noexcept
    {
        const auto& d = *design;
        Pair h (0.0);
        if (d.hysteresisWeight != 0.0)
        {
            for (int k = 0; k < operatorCount; ++k)
            {
                const Pair t (d.thresholds[(size_t) k]);
                operators[k] = stdMin (stdMax (operators[k], x - t), x + t);
                h = h + Pair (d.weights[(size_t) k]) * operators[k];
            }
        }

        const Pair one (1.0);
        const Pair x2 = x * x;
        const Pair evenAndHysteresis = Pair (d.evenWeight) * x2 / (x2 + one) + Pair (d.hysteresisWeight) * h;
        // Without hysteresis that sum ends in + 0 * 0, so it is never -0, and
        // adding the saturation term at weight 0 (a zero) would change nothing.
        if (d.saturationWeight == 0.0 && d.hysteresisWeight == 0.0)
            return Pair (-d.scale) * evenAndHysteresis;
        const Pair rho = d.quartic ? xsimd::sqrt (xsimd::sqrt (x2 * x2 + one)) : xsimd::sqrt (x2 + one);
        return Pair (-d.scale) * (evenAndHysteresis + Pair (d.saturationWeight) * (x - x / rho));
    }

    Pair process (const Pair& input) noexcept
    {
        const Pair s = inputLowPass.process (input + feedback);
        if (counter == 0)
        {
            previous = next;
            next = evaluate (s / Pair (design->scale));
        }
        const Pair value = previous + Pair ((counter + 1) * design->step) * (next - previous);
        const Pair out = outputHighPass.process (value);
        feedback = out;
        if (++counter >= design->divider)
            counter = 0;
        return out;
    }

    void storeTo (CoreModel& l, CoreModel& r) const noexcept
    {
        inputLowPass.storeTo (l.inputLowPass, r.inputLowPass);
        outputHighPass.storeTo (l.outputHighPass, r.outputHighPass);
        for (int k = 0; k < operatorCount; ++k)
            split (operators[k], l.operators[(size_t) k], r.operators[(size_t) k]);
        split (previous, l.previous, r.previous);
        split (next, l.next, r.next);
        split (feedback, l.feedback, r.feedback);
        l.counter = r.counter = counter;
    }
};
} // namespace torvel::lanes
