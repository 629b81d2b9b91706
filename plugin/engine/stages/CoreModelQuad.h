#pragma once

// For AVX files only: four lanes of doubles need a 256-bit vector.

#include "CoreModel.h"
#include "simd/Pair.h"

#include <immintrin.h>

namespace torvel::lanes
{
/** The preamp's four transformer cores in the lanes of one vector: the input
    cores of the left and right channel in lanes 0 and 1 (the lower half), the
    output cores in lanes 2 and 3 (the upper half); CoreModel::process() lane
    by lane. The four share one design but for the three curve weights. The
    kernel runs the output cores a stretch of samples behind the input cores,
    so each half has its own control-rate counter, and a lane's curve moves
    only on its own half's count. A half that has no sample of its own for a
    while is held: hold() keeps the state, and release() puts the held half
    back after the other half has run alone. */
template <typename Arch>
struct QuadCore
{
    using Quad = xsimd::batch<double, Arch>;
    using QuadMask = typename Quad::batch_bool_type;
    static_assert (Quad::size == 4, "one lane for each of the four cores");
    static constexpr int operatorCount = CoreModel::operatorCount;

    /** FirstOrderSection::process() lane by lane. */
    struct FirstOrder
    {
        Quad b0, b1, a1, x1, y1;

        Quad process (const Quad& x) noexcept
        {
            const Quad y = flushed (b0 * x + b1 * x1 - a1 * y1);
            x1 = flushed (x);
            y1 = y;
            return y;
        }
    };

    /** Everything a sample changes. */
    struct State
    {
        FirstOrder inputLowPass, outputHighPass;
        Quad operators[operatorCount];
        Quad previous, next, feedback;
        int32_t inputCounter, outputCounter;
    };

    State state, held;
    const CoreModel& design;
    Quad evenWeight, hysteresisWeight, saturationWeight;
    QuadMask hysteresisOn;
    bool anyHysteresis, allHysteresis;

    QuadCore (const CoreModel& inLeft, const CoreModel& inRight, const CoreModel& outLeft, const CoreModel& outRight) noexcept
        : design (inLeft)
    {
        const CoreModel* cores[] = { &inLeft, &inRight, &outLeft, &outRight };
        const auto lanes = [&cores] (auto field) { return quad (field (*cores[0]), field (*cores[1]), field (*cores[2]), field (*cores[3])); };
        const auto section = [&lanes] (auto filter)
        {
            return FirstOrder { lanes ([&] (const CoreModel& c) { return filter (c).b0; }),
                                lanes ([&] (const CoreModel& c) { return filter (c).b1; }),
                                lanes ([&] (const CoreModel& c) { return filter (c).a1; }),
                                lanes ([&] (const CoreModel& c) { return filter (c).x1; }),
                                lanes ([&] (const CoreModel& c) { return filter (c).y1; }) };
        };
        auto& s = state;
        s.inputLowPass = section ([] (const CoreModel& c) -> const FirstOrderSection& { return c.inputLowPass; });
        s.outputHighPass = section ([] (const CoreModel& c) -> const FirstOrderSection& { return c.outputHighPass; });
        for (int k = 0; k < operatorCount; ++k)
            s.operators[k] = lanes ([k] (const CoreModel& c) { return c.operators[(size_t) k]; });
        s.previous = lanes ([] (const CoreModel& c) { return c.previous; });
        s.next = lanes ([] (const CoreModel& c) { return c.next; });
        s.feedback = lanes ([] (const CoreModel& c) { return c.feedback; });
        s.inputCounter = inLeft.counter;
        s.outputCounter = outLeft.counter;

        evenWeight = lanes ([] (const CoreModel& c) { return c.evenWeight; });
        hysteresisWeight = lanes ([] (const CoreModel& c) { return c.hysteresisWeight; });
        saturationWeight = lanes ([] (const CoreModel& c) { return c.saturationWeight; });
        hysteresisOn = hysteresisWeight != Quad (0.0);
        anyHysteresis = xsimd::any (hysteresisOn);
        allHysteresis = xsimd::all (hysteresisOn);
    }

    /** Both halves one sample on: input and output are the two cores' inputs,
        each plus its core's contribution on return. */
    void process (Pair& input, Pair& output) noexcept
    {
        const Quad x = step (quadOf (input, output));
        input = input + lowerOf (x);
        output = output + upperOf (x);
    }

    /** The lower half alone one sample on, between hold() and release(). */
    Pair processInput (const Pair& input) noexcept { return input + lowerOf (step (quadOf (input, input))); }

    /** The upper half alone one sample on, between hold() and release(). */
    Pair processOutput (const Pair& output) noexcept { return output + upperOf (step (quadOf (output, output))); }

    void hold() noexcept { held = state; }

    /** Puts the held state back into the half that did not run. */
    void release (bool inputRan) noexcept
    {
        const QuadMask ran = halves (inputRan, ! inputRan);
        auto& s = state;
        const auto keep = [&ran] (Quad& now, const Quad& before) { now = xsimd::select (ran, now, before); };
        keep (s.inputLowPass.x1, held.inputLowPass.x1);
        keep (s.inputLowPass.y1, held.inputLowPass.y1);
        keep (s.outputHighPass.x1, held.outputHighPass.x1);
        keep (s.outputHighPass.y1, held.outputHighPass.y1);
        for (int k = 0; k < operatorCount; ++k)
            keep (s.operators[k], held.operators[k]);
        keep (s.previous, held.previous);
        keep (s.next, held.next);
        keep (s.feedback, held.feedback);
        if (inputRan)
            s.outputCounter = held.outputCounter;
        else
            s.inputCounter = held.inputCounter;
    }

    void storeTo (CoreModel& inLeft, CoreModel& inRight, CoreModel& outLeft, CoreModel& outRight) const noexcept
    {
        CoreModel* cores[] = { &inLeft, &inRight, &outLeft, &outRight };
        const auto spread = [&cores] (const Quad& x, auto field)
        {
            alignas (32) double lane[4];
            x.store_aligned (lane);
            for (int c = 0; c < 4; ++c)
                field (*cores[c]) = lane[c];
        };
        const auto& s = state;
        spread (s.inputLowPass.x1, [] (CoreModel& c) -> double& { return c.inputLowPass.x1; });
        spread (s.inputLowPass.y1, [] (CoreModel& c) -> double& { return c.inputLowPass.y1; });
        spread (s.outputHighPass.x1, [] (CoreModel& c) -> double& { return c.outputHighPass.x1; });
        spread (s.outputHighPass.y1, [] (CoreModel& c) -> double& { return c.outputHighPass.y1; });
        for (int k = 0; k < operatorCount; ++k)
            spread (s.operators[k], [k] (CoreModel& c) -> double& { return c.operators[(size_t) k]; });
        spread (s.previous, [] (CoreModel& c) -> double& { return c.previous; });
        spread (s.next, [] (CoreModel& c) -> double& { return c.next; });
        spread (s.feedback, [] (CoreModel& c) -> double& { return c.feedback; });
        inLeft.counter = inRight.counter = s.inputCounter;
        outLeft.counter = outRight.counter = s.outputCounter;
    }

private:
    static Quad quadOf (const Pair& lower, const Pair& upper) noexcept
    {
        return Quad (_mm256_insertf128_pd (_mm256_castpd128_pd256 (lower), upper, 1));
    }

    static Pair lowerOf (const Quad& x) noexcept { return Pair (_mm256_castpd256_pd128 (x)); }
    static Pair upperOf (const Quad& x) noexcept { return Pair (_mm256_extractf128_pd (x, 1)); }

    static Quad quad (double a, double b, double c, double d) noexcept { return Quad (_mm256_setr_pd (a, b, c, d)); }

    static QuadMask halves (bool lower, bool upper) noexcept
    {
        const long long l = lower ? -1 : 0, u = upper ? -1 : 0;
        return QuadMask (_mm256_castsi256_pd (_mm256_setr_epi64x (l, l, u, u)));
    }

    /** One sample of CoreModel::process() in every lane; a lane's curve is
        evaluated when its half's counter is at 0. */
    Quad step (const Quad& input) noexcept
    {
        auto& s = state;
        const Quad x = s.inputLowPass.process (input + s.feedback);
        const bool inputDue = s.inputCounter == 0, outputDue = s.outputCounter == 0;
        if (inputDue && outputDue)
        {
            s.previous = s.next;
            s.next = evaluate (x / Quad (design.scale), nullptr);
        }
        else if (inputDue || outputDue)
        {
            const QuadMask due = halves (inputDue, outputDue);
            const Quad next = evaluate (x / Quad (design.scale), &due);
            s.previous = xsimd::select (due, s.next, s.previous);
            s.next = xsimd::select (due, next, s.next);
        }
        const double inputPosition = (s.inputCounter + 1) * design.step, outputPosition = (s.outputCounter + 1) * design.step;
        const Quad value = s.previous + quad (inputPosition, inputPosition, outputPosition, outputPosition) * (s.next - s.previous);
        const Quad out = s.outputHighPass.process (value);
        s.feedback = out;
        if (++s.inputCounter >= design.divider)
            s.inputCounter = 0;
        if (++s.outputCounter >= design.divider)
            s.outputCounter = 0;
        return out;
    }

    /** CoreModel::evaluate() lane by lane, moving the play operators of the
        due lanes only (all of them where due is null). */
    Quad evaluate (const Quad& x, const QuadMask* due) noexcept
    {
        const auto& d = design;
        auto& s = state;
        Quad h (0.0);
        if (anyHysteresis)
        {
            const bool moveAll = due == nullptr && allHysteresis;
            const QuadMask move = due == nullptr ? hysteresisOn : (*due && hysteresisOn);
            for (int k = 0; k < operatorCount; ++k)
            {
                const Quad t (d.thresholds[(size_t) k]);
                const Quad moved = stdMin (stdMax (s.operators[k], x - t), x + t);
                s.operators[k] = moveAll ? moved : xsimd::select (move, moved, s.operators[k]);
                h = h + Quad (d.weights[(size_t) k]) * s.operators[k];
            }
            if (! allHysteresis)
                h = xsimd::select (hysteresisOn, h, Quad (0.0));
        }

        const Quad one (1.0);
        const Quad x2 = x * x;
        const Quad rho = d.quartic ? xsimd::sqrt (xsimd::sqrt (x2 * x2 + one)) : xsimd::sqrt (x2 + one);
        const Quad phi = evenWeight * x2 / (x2 + one) + hysteresisWeight * h + saturationWeight * (x - x / rho);
        return Quad (-d.scale) * phi;
    }
};
} // namespace torvel::lanes
