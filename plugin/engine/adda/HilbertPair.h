#pragma once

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

    /** Runs x through both chains. */
    void process (double x, double& realPart, double& quadraturePart) noexcept;
};
} // namespace torvel
