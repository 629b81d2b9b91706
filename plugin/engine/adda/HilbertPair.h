#pragma once

#include <cmath>

namespace torvel
{
/** Two chains of six first-order allpasses whose outputs stay about 90 degrees
    apart over the audio band: sqrt(X^2 + Y^2) is the instantaneous amplitude
    of the input, with no ripple on a steady tone. */
struct HilbertPair
{
    static constexpr int sections = 6;

    double coefficientX[sections] {}, coefficientY[sections] {};
    double inX[sections] {}, outX[sections] {}, inY[sections] {}, outY[sections] {};

    /** Section coefficients (p - 2 fs) / (p + 2 fs) of the fixed pole sets. */
    void design (double fs) noexcept;
    void clear() noexcept;

    /** Runs x through both chains (inline: it runs four times per stereo sample). */
    void process (double x, double& realPart, double& quadraturePart) noexcept
    {
        double a = x, b = x;
        for (int i = 0; i < sections; ++i)
        {
            const double ya = flush (coefficientX[i] * (a - outX[i]) + inX[i]);
            inX[i] = a;
            outX[i] = ya;
            a = ya;

            const double yb = flush (coefficientY[i] * (b - outY[i]) + inY[i]);
            inY[i] = b;
            outY[i] = yb;
            b = yb;
        }
        realPart = a;
        quadraturePart = b;
    }

private:
    static double flush (double v) noexcept { return std::abs (v) < 1.0e-30 ? 0.0 : v; }
};
} // namespace torvel
