#pragma once

#include "Antialiaser.h"
#include "CompensationFilter.h"
#include "dsp/HalfSampleAllpass.h"

namespace torvel
{
/** The antialiased core: oversampled, a half-sample allpass and compensation
    before, and compensation after, the antialiased curve (three samples of
    delay in all); at the base rate the curve alone (half a sample). */
struct AntialiasedCore
{
    /** The oversampled core's delay, the sum of its four parts' delays. */
    static constexpr double oversampledDelay = HalfSampleAllpass::delaySamples + CompensationFilter::delaySamples
                                               + Antialiaser::delaySamples + CompensationFilter::delaySamples;
    static_assert (oversampledDelay == (int) oversampledDelay, "The oversampled core must delay by whole samples.");

    /** The whole samples a stage delays its dry signal by to stay aligned with
        this core: all of the oversampled delay, and none at the base rate,
        whose half-sample lag is left as it is. */
    static constexpr int alignmentSamples (bool isOversampled) noexcept
    {
        return isOversampled ? (int) oversampledDelay : 0;
    }

    bool oversampled = false;
    HalfSampleAllpass allpass;
    CompensationFilter inputCompensation, outputCompensation;
    Antialiaser antialiaser;

    void prepare (bool isOversampled, double r) noexcept
    {
        oversampled = isOversampled;
        inputCompensation.r = outputCompensation.r = r;
        clear();
    }

    template <typename Curve>
    double process (double v, const Curve& curve) noexcept
    {
        if (! oversampled)
            return antialiaser.process (v, curve);
        const double y = antialiaser.process (inputCompensation.process (allpass.process (v)), curve);
        return outputCompensation.process (y);
    }

    void clear() noexcept
    {
        allpass.clear();
        inputCompensation.clear();
        outputCompensation.clear();
        antialiaser.clear();
    }
};
} // namespace torvel
