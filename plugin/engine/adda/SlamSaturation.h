#pragma once

namespace torvel
{
/** The gentle input and output saturation of the SLAM! compressor: the
    deviation of a biased tanh(0.35 x + b) from its unit-slope tangent, with
    first-order antialiasing (half a sample of lag). */
struct SlamSaturation
{
    static constexpr double drive = 0.35;
    // Multiplied by rather than divided by: the output saturation sits on the
    // compressor's loop from one sample to the next.
    static constexpr double inverseDrive = 1.0 / drive, inverseDriveSquared = 1.0 / (drive * drive);

    double bias = 0.0, tanhBias = 0.0, slopeScale = 1.0, logCoshBias = 0.0;
    double x1 = 0.0, f1 = 0.0;

    /** Bias b with ln cosh b given to full precision. */
    void setBias (double b, double logCoshOfBias) noexcept;
    void clear() noexcept { x1 = f1 = 0.0; }

    double residual (double x) const noexcept;
    double residualIntegral (double x) const noexcept;

    /** The antialiased residual of d. */
    double process (double d) noexcept;
};
} // namespace torvel
