// Body's kernel against closed forms of its formulas: the 180 Hz emphasis
// shelves, the 4 Hz high-pass, drive, bias, level-dependent even term and wet
// gain, each of which a wrong constant would move.
#include "KernelRig.h"
#include "stages/BodyStage.h"

#include "../support/ClosedForms.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace torvel::test
{
namespace
{
constexpr double fs = 48000.0;
constexpr double bias = 0.42;
const double shelfGain = std::pow (10.0, 2.5 / 20.0);

double drive (double amount) { return std::pow (10.0, (30.0 * amount - 26.0) / 20.0); }
double wetGain (double amount) { return std::min (20.0 * amount, 1.0); }

/** +5 dB below 180 Hz, 0 dB above; de-emphasis is its inverse. */
Complex preEmphasis (double f)
{
    const auto s = prototypeS (f, 180.0, fs);
    return (s + shelfGain) / (s + 1.0 / shelfGain);
}

Complex deEmphasis (double f) { return 1.0 / preEmphasis (f); }

/** The level-dependent even amount k for an envelope e. */
double evenAmount (double e) { return 0.4 * e / (e + 0.045); }

TEST (BodyKernel, FollowsItsFiltersCurveAndWetGain)
{
    // Small signal: x = eps sin (w n) drives v = drive * pre-emphasis (x) of
    // amplitude Av. So small that successive v differ by less than 1e-5, the
    // curve takes the midpoint m, a sine of amplitude Av cos (w / 2), and near 0
    // it is -(tanh b + k / 2) m^2 (k for the envelope Av of a sine). Its second
    // harmonic, (tanh b + k / 2) (Av cos (w / 2))^2 / 2, leaves through 1 / drive,
    // the de-emphasis and the 4 Hz high-pass at 2f, times the wet gain.
    const double eps = 5.0e-6;
    for (const double amount : { 1.0, 0.5, 0.02 })
        for (const double f : { 40.0, 180.0, 700.0, 3000.0 })
        {
            BodyStage body;
            prepareKernelAt (body, fs, amount);
            const auto wet = wetOf (body, sine (f, fs, eps, 72000));

            const double w = 2.0 * std::numbers::pi * f / fs;
            const double av = drive (amount) * std::abs (preEmphasis (f)) * eps;
            const double m = av * std::cos (w / 2.0);
            const double expected = wetGain (amount) * (std::tanh (bias) + evenAmount (av) / 2.0) * m * m / 2.0 / drive (amount)
                                    * std::abs (deEmphasis (2.0 * f) * highPass1 (2.0 * f, 4.0, fs));
            const double measured = amplitudeAt (wet, 24000, 48000, 2.0 * f / fs);
            EXPECT_NEAR (measured / expected, 1.0, 1.0e-4) << "F " << amount << ", " << f << " Hz";
        }

    // Static curve: a DC step c settles v at drive * 5 dB * c and the envelope at
    // e = sqrt (2) |v|; the curve then gives
    //     y = A (tanh (v + b) - tanh b) - v + k (1 - sqrt (1 + v^2)) - 0.1 k v.
    // The high-pass blocks the settled level, so it is undone to read
    // y / drive through the de-emphasis' -5 dB.
    for (const double amount : { 1.0, 0.3, 0.02 })
        for (const double c : { -0.4, 0.02, 0.15, 0.6 })
        {
            BodyStage body;
            prepareKernelAt (body, fs, amount);
            const double level = settledBeforeHighPass (wetOf (body, std::vector<double> (28800, c)), wetGain (amount), 4.0, fs);

            const double v = drive (amount) * shelfGain * shelfGain * c;
            const double k = evenAmount (std::sqrt (2.0) * std::abs (v));
            const double y = biasedTanhResidual (v, bias) + k * (1.0 - std::sqrt (1.0 + v * v)) - 0.1 * k * v;
            const double expected = y / drive (amount) / (shelfGain * shelfGain);
            EXPECT_NEAR (level, expected, 1.0e-9 * std::abs (expected)) << "F " << amount << ", level " << c;
        }

    // No amount, no wet, whatever the input.
    BodyStage body;
    prepareKernelAt (body, fs, 0.0);
    for (const double sample : wetOf (body, noise (5, 1.0, 2000)))
        ASSERT_EQ (sample, 0.0);
}
} // namespace
} // namespace torvel::test
