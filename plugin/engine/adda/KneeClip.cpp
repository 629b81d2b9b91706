/*
 * Computes how far a soft clipping curve departs from a straight line, with the first and second
 * integrals of that departure, and clips with reduced aliasing by differencing the integrals
 * between samples. The integrals' constants make neighbouring zones meet, so a formula cannot be
 * changed in one zone alone. FirstOrder and SecondOrder carry state from call to call and
 * therefore need consecutive samples and one unchanging k.
 */
#include "KneeClip.h"

#include <cmath>

namespace torvel::KneeClip
{
namespace
{
constexpr double closeArguments = 1.0e-5;

double signOf (double z) noexcept { return z < 0.0 ? -1.0 : 1.0; }

/** Zone of |z|: 0 linear, 1 knee, 2 flat. */
int zoneOf (double magnitude, double knee) noexcept
{
    return magnitude <= 1.0 - knee ? 0 : (magnitude < 1.0 + knee ? 1 : 2);
}

/** Slope of R2 between two non-negative magnitudes in the same zone. */
double sameZoneSlope (double a, double b, int zone, double k) noexcept
{
    if (zone == 0)
        return 0.0;

    if (zone == 1)
    {
        // R2 = 8k^3 (-P^6/12 + P^7/14 - P^8/56) with P = (|z| - (1 - k)) / 2k.
        // (p^n - q^n) / (p - q) by h(n) = p h(n - 1) + q^(n - 1), h(1) = 1.
        const double p = (a - (1.0 - k)) / (2.0 * k), q = (b - (1.0 - k)) / (2.0 * k);
        double h = 1.0, qPower = 1.0;
        for (int n = 2; n <= 6; ++n)
        {
            qPower *= q;
            h = p * h + qPower;
        }
        // The loop leaves qPower at q^5, so the next two steps supply q^6 and q^7 themselves. With
        // p = 0.5 and q = 0.25, h(2) = 0.5 + 0.25 = 0.75, which is (0.25 - 0.0625) / 0.25.
        const double h6 = h;
        const double h7 = p * h6 + qPower * q;
        const double h8 = p * h7 + qPower * q * q;
        return 4.0 * k * k * (-h6 / 12.0 + h7 / 14.0 - h8 / 56.0); // 8k^3 / 2k
    }

    // Flat zone, t = |z| - (1 + k): R2 = R2(1 + k) + R1(1 + k) t - k t^2/2 - t^3/6.
    const double ta = a - (1.0 + k), tb = b - (1.0 + k);
    return -4.0 * k * k / 7.0 - k * (ta + tb) / 2.0 - (ta * ta + ta * tb + tb * tb) / 6.0;
}
} // namespace

double residual (double z, double k) noexcept
{
    const double m = std::abs (z);
    if (m <= 1.0 - k)
        return 0.0;
    if (m >= 1.0 + k)
        return signOf (z) - z;
    // With k = 0.5 and z = 1, p = 0.5 and the curve is 0.5 + 0.421875, a residual of -0.078125.
    // When k is 0 the tests above leave no magnitude for the knee, so there is no division by zero
    // here.
    const double p = (m - (1.0 - k)) / (2.0 * k);
    const double p4 = p * p * p * p;
    return signOf (z) * ((1.0 - k) + 2.0 * k * (p - p4 * (2.5 - 3.0 * p + p * p))) - z;
}

double residualIntegral (double z, double k) noexcept
{
    const double m = std::abs (z);
    if (m <= 1.0 - k)
        return 0.0;
    if (m < 1.0 + k)
    {
        const double p = (m - (1.0 - k)) / (2.0 * k);
        const double p5 = p * p * p * p * p;
        return 4.0 * k * k * p5 * (-0.5 + p / 2.0 - p * p / 7.0);
    }
    const double t = m - (1.0 + k);
    return -4.0 * k * k / 7.0 - k * t - t * t / 2.0;
}

double residualSecondIntegral (double z, double k) noexcept
{
    const double m = std::abs (z);
    if (m <= 1.0 - k)
        return 0.0;
    double value;
    if (m < 1.0 + k)
    {
        const double p = (m - (1.0 - k)) / (2.0 * k);
        const double p6 = p * p * p * p * p * p;
        value = 8.0 * k * k * k * p6 * (-1.0 / 12.0 + p / 14.0 - p * p / 56.0);
    }
    else
    {
        const double t = m - (1.0 + k);
        value = -5.0 * k * k * k / 21.0 - 4.0 * k * k / 7.0 * t - k * t * t / 2.0 - t * t * t / 6.0;
    }
    return signOf (z) * value;
}

double secondIntegralSlope (double a, double b, double k) noexcept
{
    if (std::abs (a - b) <= closeArguments)
        return residualIntegral ((a + b) * 0.5, k);

    const double ma = std::abs (a), mb = std::abs (b);
    const int zone = zoneOf (ma, k);
    const bool sameSide = (a < 0.0) == (b < 0.0);
    // Opposite signs rule out the zone polynomial except in the linear zone, where R2 is 0 on both
    // sides.
    if (zone == zoneOf (mb, k) && (sameSide || zone == 0))
        return zone == 0 ? 0.0 : sameZoneSlope (ma, mb, zone, k); // R2 odd, R1 even: the slope is even

    return (residualSecondIntegral (a, k) - residualSecondIntegral (b, k)) / (a - b);
}

double FirstOrder::process (double z, double k) noexcept
{
    const double f = residualIntegral (z, k);
    // A held input would divide by nearly zero, so the residual at the midpoint replaces the
    // quotient.
    const double y = std::abs (z - x1) > closeArguments ? (f - f1) / (z - x1) : residual ((z + x1) * 0.5, k);
    x1 = z;
    f1 = std::abs (f) < 1.0e-30 ? 0.0 : f;
    return y;
}

double SecondOrder::process (double z, double k) noexcept
{
    const double slope0 = secondIntegralSlope (z, x1, k);
    // slope1 spans x2 to x1 and slope0 spans x1 to z, so the state may move on only after y is
    // taken.
    const double y = std::abs (z - x2) > closeArguments ? 2.0 * (slope0 - slope1) / (z - x2)
                                                         : residual ((z + 2.0 * x1 + x2) * 0.25, k);
    x2 = x1;
    x1 = z;
    slope1 = std::abs (slope0) < 1.0e-30 ? 0.0 : slope0;
    return y;
}
} // namespace torvel::KneeClip
