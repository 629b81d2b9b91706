#pragma once

#include <cmath>

namespace torvel
{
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
} // namespace torvel
