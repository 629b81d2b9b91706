// Halo's kernel against closed forms of its formulas: the lift of the dry
// above its 4 kHz low-pass, the 4 to 10 kHz band, the biased curve with its
// drive, the 20 Hz high-pass and the mix.
#include "KernelRig.h"
#include "stages/HaloStage.h"

#include "../support/ClosedForms.h"
#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel::test
{
namespace
{
constexpr double bias = 0.06;

double drive (double amount) { return std::pow (10.0, (14.0 * amount - 1.5) / 20.0); }

/** Two 10 kHz low-passes, less what a 4 kHz low-pass keeps of them. */
Complex band (double f, double fs)
{
    const auto lows = lowPass2 (f, 10000.0, fs) * lowPass2 (f, 10000.0, fs);
    return lows * (1.0 - lowPass2 (f, 4000.0, fs));
}

TEST (HaloKernel, FollowsItsFiltersCurveAndMix)
{
    // The dry alone (no input to saturate): wet = F 0.122 (a - LP4k Q 0.5 (a)).
    const double fs = 48000.0;
    for (const double amount : { 1.0, 0.3 })
    {
        HaloStage halo;
        prepareKernelAt (halo, fs, amount);
        const auto h = wetOf (halo, std::vector<double> (4800, 0.0), impulse (1.0, 4800));
        for (const double f : { 500.0, 2000.0, 4000.0, 8000.0, 16000.0 })
        {
            const auto expected = amount * 0.122 * (1.0 - lowPass2 (f, 4000.0, fs, 0.5));
            EXPECT_LT (std::abs (responseAt (h, f / fs) - expected), 1.0e-9 * std::abs (expected)) << "F " << amount << ", " << f << " Hz";
        }
    }

    // Small signal on the input alone: v = drive band (x), of amplitude 5e-6,
    // so small that the curve takes the midpoint m, of amplitude
    // 5e-6 cos (w / 2). Near 0 the curve is -tanh (b) m^2, whose second
    // harmonic tanh (b) m^2 / 2 leaves through 1 / drive and the 20 Hz
    // high-pass at 2f, times F.
    const double av = 5.0e-6;
    for (const double amount : { 1.0, 0.3 })
        for (const double f : { 50.0, 1000.0, 3000.0, 6000.0, 10000.0 })
        {
            HaloStage halo;
            prepareKernelAt (halo, fs, amount);
            const auto wet = wetOf (halo, sine (f, fs, av / drive (amount) / std::abs (band (f, fs)), 14400));

            const double m = av * std::cos (std::numbers::pi * f / fs);
            const double expected = amount * std::tanh (bias) * m * m / 2.0 / drive (amount) * std::abs (highPass1 (2.0 * f, 20.0, fs));
            EXPECT_NEAR (amplitudeAt (wet, 4800, 9600, 2.0 * f / fs) / expected, 1.0, 1.0e-4) << "F " << amount << ", " << f << " Hz";
        }

    // Curve: a 1 kHz sine reaches it as v = V sin. The harmonics of
    // A (tanh (v + 0.06) - tanh 0.06) - v leave through 1 / drive and the 20 Hz
    // high-pass, times F. At 384 kHz the antialiasing's half-sample average
    // stays below 2e-4 of the third harmonic.
    const double rate = 384000.0, f0 = 1000.0;
    const auto curve = [] (double v) { return biasedTanhResidual (v, bias); };
    for (const double amount : { 1.0, 0.5 })
        for (const double level : { 0.3, 1.0, 3.0 })
        {
            HaloStage halo;
            prepareKernelAt (halo, rate, amount);
            const auto wet = wetOf (halo, sine (f0, rate, level / drive (amount) / std::abs (band (f0, rate)), 76800));
            for (const int k : { 2, 3 })
            {
                const double expected = amount * curveHarmonic (curve, level, k) / drive (amount) * std::abs (highPass1 (k * f0, 20.0, rate));
                EXPECT_NEAR (amplitudeAt (wet, 38400, 38400, k * f0 / rate) / expected, 1.0, 3.0e-4)
                    << "F " << amount << ", V " << level << ", harmonic " << k;
            }
        }
}
} // namespace
} // namespace torvel::test
