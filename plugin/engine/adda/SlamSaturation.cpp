#include "SlamSaturation.h"

#include <cmath>

namespace torvel
{
namespace
{
/** ln cosh u without overflow. */
double logCosh (double u) noexcept
{
    const double m = std::abs (u);
    return m + std::log1p (std::exp (-2.0 * m)) - 0.6931471805599453;
}
} // namespace

void SlamSaturation::setBias (double b, double logCoshOfBias) noexcept
{
    bias = b;
    tanhBias = std::tanh (b);
    slopeScale = 1.0 / (1.0 - tanhBias * tanhBias);
    logCoshBias = logCoshOfBias;
}

double SlamSaturation::residual (double x) const noexcept
{
    const double u = drive * x;
    return ((std::tanh (u + bias) - tanhBias) * slopeScale - u) * inverseDrive;
}

double SlamSaturation::residualIntegral (double x) const noexcept
{
    const double u = drive * x;
    return ((logCosh (u + bias) - logCoshBias - u * tanhBias) * slopeScale - u * u * 0.5) * inverseDriveSquared;
}

double SlamSaturation::process (double d) noexcept
{
    const double f = residualIntegral (d);
    // Times the step's reciprocal, which is taken while the integral is: a
    // division after the integral would sit on the compressor's loop.
    const double y = std::abs (d - x1) > 1.0e-5 ? (f - f1) * (1.0 / (d - x1)) : residual ((d + x1) * 0.5);
    x1 = d;
    f1 = std::abs (f) < 1.0e-30 ? 0.0 : f;
    return y;
}
} // namespace torvel
