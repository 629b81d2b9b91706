#pragma once

namespace torvel
{
/** The knee clip curve and its residual's antiderivatives. The curve c(z) is
    linear up to 1 - k, bends through a quintic knee whose slope falls smoothly
    from 1 to 0, and is flat at +-1 from 1 + k on. The residual is c(z) - z. */
namespace KneeClip
{
    /** c(z) - z. */
    double residual (double z, double knee) noexcept;

    /** First antiderivative of the residual (even, 0 in the linear zone). */
    double residualIntegral (double z, double knee) noexcept;

    /** Second antiderivative of the residual (odd, 0 in the linear zone). */
    double residualSecondIntegral (double z, double knee) noexcept;

    /** (R2(a) - R2(b)) / (a - b) for the second antiderivative R2, computed from
        the polynomial of the zone when a and b share one, so that close
        arguments lose no precision; the midpoint value of R1 below 1e-5. */
    double secondIntegralSlope (double a, double b, double knee) noexcept;

    /** First-order antialiasing of the residual: previous input and previous
        first antiderivative. Lags its input by half a sample. */
    struct FirstOrder
    {
        double x1 = 0.0, f1 = 0.0;

        double process (double z, double knee) noexcept;
        void clear() noexcept { x1 = f1 = 0.0; }
    };

    /** Second-order antialiasing of the residual: the two previous inputs and
        the previous slope of the second antiderivative. Lags its input by one
        sample. */
    struct SecondOrder
    {
        double x1 = 0.0, x2 = 0.0, slope1 = 0.0;

        double process (double z, double knee) noexcept;
        void clear() noexcept { x1 = x2 = slope1 = 0.0; }
    };
} // namespace KneeClip
} // namespace torvel
