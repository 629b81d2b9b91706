// Spread's kernel against closed forms of its formulas: the two bands, the
// biased curve with its drive, the 10 Hz high-pass and the two mixes.
#include "KernelRig.h"
#include "stages/SpreadStage.h"

#include "../support/ClosedForms.h"
#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel::test
{
namespace
{
constexpr double q = 1.4142 / 2.0; // its band takes alpha = sin (w0) / 1.4142

double drive (double amount) { return std::pow (10.0, (22.0 * amount - 10.0) / 20.0); }

struct Band
{
    bool highMid;
    double lowHz, highHz;
};

constexpr Band bands[] = { { false, 120.0, 1500.0 }, { true, 800.0, 4000.0 } };

Complex bandResponse (const Band& band, double f, double fs)
{
    return highPass2 (f, band.lowHz, fs, q) * lowPass2 (f, band.highHz, fs, q);
}

void prepareSpread (SpreadStage& spread, const Band& band, double fs, double amount)
{
    spread.band = spread.pendingBand = band.highMid;
    prepareKernelAt (spread, fs, amount);
}

TEST (SpreadKernel, FollowsItsBandsCurveAndMixes)
{
    // Small signal: the curve adds nothing to first order, so the wet is
    // F 0.585 times the band.
    const double fs = 48000.0, eps = 1.0e-8;
    for (const auto& band : bands)
        for (const double amount : { 1.0, 0.3 })
        {
            SpreadStage spread;
            prepareSpread (spread, band, fs, amount);
            const auto h = wetOf (spread, impulse (eps, 24000));
            for (const double f : { 100.0, 400.0, 1000.0, 3000.0, 8000.0 })
            {
                const auto expected = amount * 0.585 * bandResponse (band, f, fs);
                EXPECT_LT (std::abs (responseAt (h, f / fs) / eps - expected), 1.0e-6 * std::abs (expected))
                    << "high mid " << band.highMid << ", F " << amount << ", " << f << " Hz";
            }
        }

    // Curve: a sine of f0 reaches it as v = V sin, V = drive |band| X. The
    // harmonics of A (tanh (v + 0.3) - tanh 0.3) - v leave through 1 / drive
    // and the 10 Hz high-pass, times F 0.8 (the band's own mix adds only to
    // the fundamental). At 1 kHz the kernel runs at 384 kHz, where the
    // antialiasing's half-sample average stays below 2e-4 of the third
    // harmonic; at 25 Hz the harmonics show the high-pass.
    struct CurveCase
    {
        Band band;
        double rate, f0;
    };
    const auto curve = [] (double v) { return biasedTanhResidual (v, 0.3); };
    for (const auto& c : { CurveCase { bands[0], 384000.0, 1000.0 }, CurveCase { bands[1], 384000.0, 1000.0 },
                           CurveCase { bands[0], 48000.0, 25.0 } })
        for (const double amount : { 1.0, 0.5 })
            for (const double level : { 0.3, 1.0, 3.0 })
            {
                SpreadStage spread;
                prepareSpread (spread, c.band, c.rate, amount);
                const double x = level / drive (amount) / std::abs (bandResponse (c.band, c.f0, c.rate));
                const auto length = (size_t) (c.rate / c.f0) * (size_t) std::ceil (0.1 * c.f0); // whole periods, 0.1 s
                const auto wet = wetOf (spread, sine (c.f0, c.rate, x, 2 * length));
                for (const int k : { 2, 3 })
                {
                    const double expected = amount * 0.8 * curveHarmonic (curve, level, k) / drive (amount)
                                            * std::abs (highPass1 (k * c.f0, 10.0, c.rate));
                    EXPECT_NEAR (amplitudeAt (wet, length, length, k * c.f0 / c.rate) / expected, 1.0, 3.0e-4)
                        << "high mid " << c.band.highMid << ", " << c.f0 << " Hz, F " << amount << ", V " << level << ", harmonic " << k;
                }
            }
}
} // namespace
} // namespace torvel::test
