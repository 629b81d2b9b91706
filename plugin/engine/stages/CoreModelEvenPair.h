#pragma once

#include "CoreModelPair.h"

namespace torvel::lanes
{
/** PairCore::process() for a design whose curve is its even term alone (no
    hysteresis, no odd saturation: the converter drive's LITE core), with the
    loop's arithmetic rearranged so that the chain from one sample's feedback
    to the next is about two thirds as long. At x = s / scale the curve
    -scale even x^2 / (x^2 + 1) is k s^2 / (s^2 + scale^2) with k = -scale even,
    one division on the chain instead of two; and where the curve moves, the
    interpolation's weight and the output high-pass's b0 are folded into k.
    The same loop to within rounding, not its bits: for the engine's vector
    maths build, which its tests hold within -120 dB of the plain formula.
    Loaded from a PairCore; storeTo() hands the state back. */
struct PairEvenCore
{
    PairFirstOrder inputLowPass, outputHighPass;
    Pair previous, next, feedback;
    Pair k, scaleSquared, curveWeight, previousWeight;
    double step;
    int32_t divider, counter;

    static bool fits (const CoreModel& d) noexcept { return d.hysteresisWeight == 0.0 && d.saturationWeight == 0.0; }

    explicit PairEvenCore (const PairCore& c) noexcept
        : inputLowPass (c.inputLowPass), outputHighPass (c.outputHighPass), previous (c.previous), next (c.next),
          feedback (c.feedback), k (-c.design->scale * c.design->evenWeight), scaleSquared (c.design->scale * c.design->scale),
          step (c.design->step), divider (c.design->divider), counter (c.counter)
    {
        // Where the curve moves (counter 0) the interpolation's weight is step.
        curveWeight = outputHighPass.b0 * Pair (step) * k;
        previousWeight = outputHighPass.b0 * Pair (1.0 - step);
    }

    Pair process (const Pair& input) noexcept
    {
        const Pair s = inputLowPass.process (input + feedback);
        Pair out;
        if (counter == 0)
        {
            previous = next;
            auto& h = outputHighPass;
            const Pair rest = previousWeight * previous + h.b1 * h.x1 - h.a1 * h.y1; // off the chain
            const Pair s2 = s * s;
            const Pair q = s2 / (s2 + scaleSquared);
            out = flushed (rest + curveWeight * q);
            next = k * q;
            h.x1 = flushed (previous + Pair (step) * (next - previous));
            h.y1 = out;
        }
        else
            out = outputHighPass.process (previous + Pair ((counter + 1) * step) * (next - previous));
        feedback = out;
        if (++counter >= divider)
            counter = 0;
        return out;
    }

    void storeTo (PairCore& c) const noexcept
    {
        c.inputLowPass = inputLowPass;
        c.outputHighPass = outputHighPass;
        c.previous = previous;
        c.next = next;
        c.feedback = feedback;
        c.counter = counter;
    }
};
} // namespace torvel::lanes
