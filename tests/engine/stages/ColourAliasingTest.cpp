#include "StageHarness.h"
#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using torvel::test::StageHarness;
using torvel::test::StereoSignal;

namespace
{
constexpr const char* nonlinearNames[] = { "body", "bond", "foundation", "spread", "halo", "preamp" };
constexpr int nonlinearIds[] = { 0, 1, 2, 3, 4, 6 };
constexpr double tones[] = { 997.0, 4700.0, 9300.0, 15000.0 };

/** Worst spectral product below 20 kHz that is not a harmonic of f0 (nor DC),
    in dB relative to the fundamental, from a Kaiser-windowed spectrum. */
double worstNonHarmonicDbc (const std::vector<double>& y, double f0, double& worstHz)
{
    const size_t n = y.size();
    std::vector<double> windowed (n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = y[i] * torvel::test::kaiser ((double) i - 0.5 * (double) (n - 1), 0.5 * (double) n, 20.0);
    const auto spectrum = torvel::test::magnitudeSpectrum (windowed, n);

    const double binHz = 48000.0 / (double) n;
    const auto binOf = [binHz] (double f) { return (long) std::lround (f / binHz); };
    constexpr long guard = 10; // the window's main lobe
    double fundamental = 0.0;
    for (long b = binOf (f0) - guard; b <= binOf (f0) + guard; ++b)
        fundamental = std::max (fundamental, spectrum[(size_t) b]);

    double worst = 0.0;
    for (long b = binOf (20.0); b <= binOf (20000.0); ++b)
    {
        const double f = (double) b * binHz;
        const double harmonic = std::round (f / f0) * f0;
        if (harmonic > 0.0 && std::abs ((double) b - harmonic / binHz) <= guard)
            continue;
        if (spectrum[(size_t) b] > worst)
        {
            worst = spectrum[(size_t) b];
            worstHz = f;
        }
    }
    return 20.0 * std::log10 (std::max (worst, 1e-300) / fundamental);
}

class ColourAliasing : public ::testing::TestWithParam<int>
{
};

TEST_P (ColourAliasing, FullScaleTonesThroughEachNonlinearStage)
{
    const int factor = GetParam();
    const size_t settle = 19200, length = 65536;
    std::printf ("worst non-harmonic product below 20 kHz, dBc, x%d\n%-11s", factor, "stage");
    for (const double tone : tones)
        std::printf ("%9.1f Hz", tone);
    std::printf ("\n");

    for (size_t s = 0; s < std::size (nonlinearIds); ++s)
    {
        std::printf ("%-11s", nonlinearNames[s]);
        for (const double tone : tones)
        {
            StageHarness h (factor, { nonlinearIds[s] }, 1.0);
            h.settings().gainMatch = false; // a slow gain, not a product
            h.prepare();
            // Left only, so spread's side signal carries the tone too.
            StereoSignal x { torvel::test::sine (tone, 48000.0, 1.0, settle + length), std::vector<double> (settle + length) };
            const auto y = h.runEngine (x);
            double worstHz = 0.0;
            const double dbc = worstNonHarmonicDbc ({ y.left.begin() + (long) settle, y.left.end() }, tone, worstHz);
            std::printf ("%7.1f@%-5.0f", dbc, worstHz);
            // At full heat the preamp drives a 0 dBFS tone some 26 dB into its
            // clipper; the 37th and 38th harmonics of 4.7 kHz then fold back at
            // about -87 dBc through the first-order antialiasing.
            const double limit = nonlinearIds[s] == 6 && tone > 1000.0 ? -85.0 : -90.0;
            if (factor == 4 && tone <= 5000.0)
                EXPECT_LE (dbc, limit) << nonlinearNames[s] << " at " << tone << " Hz";
        }
        std::printf ("\n");
    }
}

INSTANTIATE_TEST_SUITE_P (Factors, ColourAliasing, ::testing::Values (1, 2, 4, 8));
} // namespace
