#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace torvel::test
{
inline std::vector<double> sine (double frequency, double sampleRate, double amplitude, size_t length, double phase = 0.0)
{
    std::vector<double> x (length);
    for (size_t i = 0; i < length; ++i)
        x[i] = amplitude * std::sin (2.0 * std::numbers::pi * frequency * (double) i / sampleRate + phase);
    return x;
}

/** Seeded white noise, uniform in [-amplitude, amplitude). */
inline std::vector<double> noise (uint32_t seed, double amplitude, size_t length)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> uniform (-amplitude, amplitude);
    std::vector<double> x (length);
    for (auto& v : x)
        v = uniform (generator);
    return x;
}

/** Seeded pink noise (white noise through a -3 dB per octave filter bank),
    full band, scaled to about amplitude at its peaks. */
inline std::vector<double> pinkNoise (uint32_t seed, double amplitude, size_t length)
{
    const auto white = noise (seed, 1.0, length);
    std::array<double, 7> b {};
    std::vector<double> x (length);
    for (size_t i = 0; i < length; ++i)
    {
        const double w = white[i];
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        x[i] = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362) * 0.11 * amplitude;
        b[6] = w * 0.115926;
    }
    return x;
}

/** Tone bursts: on for `on` samples, off for `off`, switched without a fade. */
inline std::vector<double> bursts (double frequency, double sampleRate, double amplitude, size_t length, size_t on, size_t off)
{
    auto x = sine (frequency, sampleRate, amplitude, length);
    for (size_t i = 0; i < length; ++i)
        if (i % (on + off) >= on)
            x[i] = 0.0;
    return x;
}

/** Sparse single-sample clicks of random sign, on average one per `spacing` samples. */
inline std::vector<double> clicks (uint32_t seed, size_t length, size_t spacing)
{
    std::mt19937 generator (seed);
    std::uniform_int_distribution<size_t> gap (spacing / 2, spacing + spacing / 2);
    std::vector<double> x (length, 0.0);
    double sign = 1.0;
    for (size_t i = gap (generator); i < length; i += gap (generator), sign = -sign)
        x[i] = sign;
    return x;
}

inline double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/** Kaiser window at offset t from the centre of a window of half-length h. */
inline double kaiser (double t, double h, double beta)
{
    const double u = t / h;
    return u * u >= 1.0 ? 0.0 : besselI0 (beta * std::sqrt (1.0 - u * u)) / besselI0 (beta);
}

inline double sinc (double x)
{
    return std::abs (x) < 1.0e-12 ? 1.0 : std::sin (std::numbers::pi * x) / (std::numbers::pi * x);
}

/** Linear-phase low-pass (511-tap Kaiser-windowed sinc, about 100 dB down
    from 0.01 of the rate above the cutoff): with the default cutoff, material
    band-limited to 0.43 fs. The output is aligned with the input. */
inline std::vector<double> bandLimit (const std::vector<double>& x, double cutoff = 0.42)
{
    constexpr int half = 255;
    std::vector<double> taps (2 * half + 1);
    for (int k = -half; k <= half; ++k)
        taps[(size_t) (k + half)] = 2.0 * cutoff * sinc (2.0 * cutoff * k) * kaiser (k, half + 1.0, 10.0);

    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (int k = -half; k <= half; ++k)
        {
            const auto i = (std::ptrdiff_t) n - k;
            if (i >= 0 && i < (std::ptrdiff_t) x.size())
                sum += taps[(size_t) (k + half)] * x[(size_t) i];
        }
        y[n] = sum;
    }
    return y;
}
} // namespace torvel::test
