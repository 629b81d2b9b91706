#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace torvel::test
{
using Complex = std::complex<double>;

/** The variable s of an analogue prototype normalised to its corner fc, as a
    bilinear design prewarped at fc sees it at frequency f:
    j tan (pi f / fs) / tan (pi fc / fs). The kernels' filters are all such
    designs, so each one's response at f is its prototype evaluated here. */
inline Complex prototypeS (double f, double fc, double fs)
{
    return { 0.0, std::tan (std::numbers::pi * f / fs) / std::tan (std::numbers::pi * fc / fs) };
}

inline constexpr double butterworthQ = 0.7071067811865476;

/** First-order high-pass s / (s + 1). */
inline Complex highPass1 (double f, double fc, double fs)
{
    const auto s = prototypeS (f, fc, fs);
    return s / (s + 1.0);
}

/** Second-order low-pass 1 / (s^2 + s / q + 1). */
inline Complex lowPass2 (double f, double fc, double fs, double q = butterworthQ)
{
    const auto s = prototypeS (f, fc, fs);
    return 1.0 / (s * s + s / q + 1.0);
}

/** Second-order high-pass s^2 / (s^2 + s / q + 1). */
inline Complex highPass2 (double f, double fc, double fs, double q = butterworthQ)
{
    const auto s = prototypeS (f, fc, fs);
    return s * s / (s * s + s / q + 1.0);
}

/** Peaking bell (s^2 + s a / q + 1) / (s^2 + s / (a q) + 1), a = 10^(dB / 40). */
inline Complex peaking2 (double f, double fc, double fs, double a, double q)
{
    const auto s = prototypeS (f, fc, fs);
    return (s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0);
}

/** Amplitude of the component at frequency f (cycles per sample) in
    y[from, from + length); the window must hold whole periods of it. */
inline double amplitudeAt (const std::vector<double>& y, size_t from, size_t length, double f)
{
    Complex sum;
    for (size_t n = from; n < from + length; ++n)
        sum += y[n] * std::polar (1.0, -2.0 * std::numbers::pi * f * (double) n);
    return 2.0 * std::abs (sum) / (double) length;
}

/** Amplitude of harmonic k of curve (amplitude sin t), t over one period. */
template <typename Curve>
double curveHarmonic (const Curve& curve, double amplitude, int k)
{
    constexpr int points = 4096; // the curves are smooth: the sum is exact to rounding
    Complex sum;
    for (int n = 0; n < points; ++n)
    {
        const double t = 2.0 * std::numbers::pi * n / points;
        sum += curve (amplitude * std::sin (t)) * std::polar (1.0, -k * t);
    }
    return 2.0 * std::abs (sum) / points;
}

/** The biased tanh residual A (tanh (v + b) - tanh b) - v of the saturating kernels. */
inline double biasedTanhResidual (double v, double b)
{
    const double t = std::tanh (b);
    return (std::tanh (v + b) - t) / (1.0 - t * t) - v;
}
} // namespace torvel::test
