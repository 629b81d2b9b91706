#pragma once

#include "../dsp/DelayLines.h"

#include <cmath>

namespace torvel
{
inline double flushed (double x) noexcept { return (x < 1.0e-30 && x > -1.0e-30) ? 0.0 : x; }

/** Three-tap filter [-r, 1 + 2r, -r]: one sample of delay, lifting the highs
    the antialiasing loses. */
struct CompensationFilter
{
    double r = 0.0;
    double u1 = 0.0, u2 = 0.0;

    double process (double u0) noexcept
    {
        const double y = (1.0 + 2.0 * r) * u1 - r * u0 - r * u2;
        u2 = u1;
        u1 = flushed (u0);
        return y;
    }

    void clear() noexcept { u1 = u2 = 0.0; }
};

/** The biased tanh residual f(v) = A (tanh (v + b) - tanh b) - v, slope 0 at
    0, and its antiderivative with ln cosh in an overflow-safe form. */
struct BiasedTanh
{
    double b = 0.0, tanhB = 0.0, A = 1.0, lnCoshB = 0.0;

    void setBias (double bias) noexcept
    {
        b = bias;
        tanhB = std::tanh (bias);
        A = 1.0 / (1.0 - tanhB * tanhB);
        lnCoshB = lnCosh (bias);
    }

    static double lnCosh (double x) noexcept
    {
        const double a = std::abs (x);
        return a + std::log1p (std::exp (-2.0 * a)) - 0.6931471805599453;
    }

    /** A (tanh (v + b) - tanh b) - v, written as tanh v / (1 + tanh v tanh b) - v:
        the same value without the cancellation, so silence gives exactly 0. */
    double value (double v) const noexcept
    {
        const double t = std::tanh (v);
        return t / (1.0 + t * tanhB) - v;
    }

    double antiderivative (double v) const noexcept
    {
        return A * (lnCosh (v + b) - lnCoshB - tanhB * v) - 0.5 * v * v;
    }
};

/** First-order antiderivative antialiasing of a curve with value() and
    antiderivative(); the output lags by half a sample. */
struct Antialiaser
{
    double x1 = 0.0, F1 = 0.0;

    template <typename Curve>
    double process (double v, const Curve& curve) noexcept
    {
        const double F = curve.antiderivative (v);
        const double dv = v - x1;
        const double y = std::abs (dv) > 1.0e-5 ? (F - F1) / dv : curve.value (0.5 * (v + x1));
        x1 = flushed (v);
        F1 = flushed (F);
        return y;
    }

    void clear() noexcept { x1 = F1 = 0.0; }
};

/** The antialiased core: oversampled, a half-sample allpass and compensation
    before, and compensation after, the antialiased curve (three samples of
    delay in all); at the base rate the curve alone (half a sample). */
struct AntialiasedCore
{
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
