// Foundation's kernel against closed forms of its formulas: the 12 Hz and
// 120 Hz filters of the low bass, the even curve with its drive, the 420 Hz
// and 18 Hz filters of the harmonics and the two mixes.
#include "KernelRig.h"
#include "stages/FoundationStage.h"

#include "../support/ClosedForms.h"
#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel::test
{
namespace
{
constexpr double fs = 48000.0;
constexpr double q = 1.4142 / 2.0; // its sections take alpha = sin (w0) / 1.4142

double drive (double amount) { return 1.4 * std::pow (10.0, 18.0 * (amount - 1.0) / 20.0); }

Complex lowBass (double f) { return highPass1 (f, 12.0, fs) * lowPass2 (f, 120.0, fs, q); }

Complex harmonicFilters (double f) { return lowPass2 (f, 420.0, fs, q) * highPass2 (f, 18.0, fs, q); }

TEST (FoundationKernel, FollowsItsFiltersCurveAndMix)
{
    // Small signal: the even curve adds nothing to first order, so the wet is
    // F 0.188 times the low bass l.
    const double eps = 1.0e-8;
    for (const double amount : { 1.0, 0.4 })
    {
        FoundationStage foundation;
        prepareKernelAt (foundation, fs, amount);
        const auto h = wetOf (foundation, impulse (eps, 24000));
        for (const double f : { 5.0, 12.0, 60.0, 120.0, 400.0 })
        {
            const auto expected = amount * 0.188 * lowBass (f);
            EXPECT_LT (std::abs (responseAt (h, f / fs) / eps - expected), 1.0e-6 * std::abs (expected)) << "F " << amount << ", " << f << " Hz";
        }
    }

    // Curve: a 40 Hz sine reaches it as l = L sin, L = |low bass| X. The
    // harmonics of e (l) = (sqrt ((drive l)^2 + 1) - 1) / drive are all even
    // and leave through the 420 Hz low-pass and 18 Hz high-pass; the
    // fundamental is the mixed low bass alone.
    const double f0 = 40.0;
    for (const double amount : { 1.0, 0.4 })
        for (const double drivenLevel : { 0.5, 2.0, 8.0 })
        {
            const double l = drivenLevel / drive (amount);
            FoundationStage foundation;
            prepareKernelAt (foundation, fs, amount);
            const auto wet = wetOf (foundation, sine (f0, fs, l / std::abs (lowBass (f0)), 48000));

            const auto curve = [d = drive (amount)] (double v) { return (std::sqrt (d * v * d * v + 1.0) - 1.0) / d; };
            for (const int k : { 1, 2, 4 })
            {
                const double expected = k == 1 ? amount * 0.188 * l
                                               : amount * curveHarmonic (curve, l, k) * std::abs (harmonicFilters (k * f0));
                EXPECT_NEAR (amplitudeAt (wet, 24000, 24000, k * f0 / fs) / expected, 1.0, 1.0e-6)
                    << "F " << amount << ", drive * L " << drivenLevel << ", harmonic " << k;
            }
        }
}
} // namespace
} // namespace torvel::test
