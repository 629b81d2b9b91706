// Bond's kernel against closed forms of its formulas: the low bump on the dry,
// the 17.5 us emphasis, the 14 kHz Linkwitz-Riley low-pass, the 4 Hz
// high-pass, drive, the tanh curve and the two mixes.
#include "KernelRig.h"
#include "stages/BondStage.h"

#include "../support/ClosedForms.h"
#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace torvel::test
{
namespace
{
constexpr double fs = 48000.0;

double drive (double amount) { return 0.952 * std::pow (10.0, (26.0 * amount - 20.0) / 20.0); }
double wetGain (double amount) { return std::min (20.0 * amount, 1.0); }

/** 0 dB at DC rising to +12 dB, prewarped at 10^(6/20) / (2 pi 17.5 us). */
Complex preEmphasis (double f)
{
    const auto s = prototypeS (f, 18146.04915384431, fs);
    return (1.0 + std::pow (10.0, 6.0 / 20.0) * s) / (1.0 + std::pow (10.0, -6.0 / 20.0) * s);
}

Complex deEmphasis (double f) { return 1.0 / preEmphasis (f); }

Complex linkwitzRiley14k (double f) { return lowPass2 (f, 14000.0, fs) * lowPass2 (f, 14000.0, fs); }

TEST (BondKernel, FollowsItsFiltersCurveAndMixes)
{
    // The dry alone (no input to saturate): wet = F (bump - a), the bump being
    // the +1.4 dB, Q 1 bell at 62 Hz under a 24 Hz Butterworth high-pass.
    for (const double amount : { 1.0, 0.3 })
    {
        BondStage bond;
        prepareKernelAt (bond, fs, amount);
        const auto h = wetOf (bond, std::vector<double> (48000, 0.0), impulse (1.0, 48000));
        for (const double f : { 15.0, 40.0, 62.0, 150.0, 1000.0 })
        {
            const auto expected = amount * (highPass2 (f, 24.0, fs) * peaking2 (f, 62.0, fs, 1.0839269140212036, 1.0) - 1.0);
            EXPECT_LT (std::abs (responseAt (h, f / fs) - expected), 1.0e-9) << "F " << amount << ", " << f << " Hz";
        }
    }

    // Small signal on the input alone: v = drive * LR14k (pre-emphasis (x)) of
    // amplitude Av, small enough that the curve takes the midpoint m, of
    // amplitude Av cos (w / 2). Near 0, tanh m - m = -m^3 / 3, whose third
    // harmonic m^3 / 12 leaves through 1 / drive, the de-emphasis and the 4 Hz
    // high-pass at 3f, times the wet gain. The input is scaled against the
    // drive to keep m^3 far above the rounding of tanh m.
    for (const double amount : { 1.0, 0.4, 0.02 })
        for (const double f : { 100.0, 1000.0, 4000.0, 7000.0 })
        {
            const double eps = 4.0e-6 / drive (amount);
            BondStage bond;
            prepareKernelAt (bond, fs, amount);
            const auto wet = wetOf (bond, sine (f, fs, eps, 72000));

            const double w = 2.0 * std::numbers::pi * f / fs;
            const double m = drive (amount) * std::abs (preEmphasis (f) * linkwitzRiley14k (f)) * eps * std::cos (w / 2.0);
            const double expected = wetGain (amount) * m * m * m / 12.0 / drive (amount)
                                    * std::abs (deEmphasis (3.0 * f) * highPass1 (3.0 * f, 4.0, fs));
            EXPECT_NEAR (amplitudeAt (wet, 24000, 48000, 3.0 * f / fs) / expected, 1.0, 1.0e-4) << "F " << amount << ", " << f << " Hz";
        }

    // Static curve: a DC step c settles v at drive * c (every filter before the
    // curve passes DC at 0 dB and the high-frequency loss has nothing to act
    // on), so the settled level behind the 4 Hz high-pass is (tanh v - v) / drive.
    for (const double amount : { 1.0, 0.4 })
        for (const double c : { -0.9, 0.05, 0.4, 1.5 })
        {
            BondStage bond;
            prepareKernelAt (bond, fs, amount);
            const double level = settledBeforeHighPass (wetOf (bond, std::vector<double> (48000, c)), wetGain (amount), 4.0, fs);

            const double v = drive (amount) * c;
            const double expected = (std::tanh (v) - v) / drive (amount);
            EXPECT_NEAR (level, expected, 1.0e-9 * std::abs (expected)) << "F " << amount << ", level " << c;
        }

    // High-frequency loss: a steady 40 kHz tone of detected amplitude
    // H = drive |HP5k pre-emphasis| X settles the detector's power at H^2, so
    // k = 0.7 s / (s + 1) with s = 1.2345679 H^2; a faint 12 kHz probe on the
    // dry then comes out as -k (1 - LP8k) (+ its bump, nearly 0 there). At
    // 384 kHz no product of the tone lands on the probe. The detector's fast
    // attack and slow release settle it up to half a percent above H^2 on the
    // tone's ripple, hence the tolerance.
    {
        const double rate = 384000.0, probe = 1.0e-3;
        const auto tone = [rate] (double f) { return prototypeS (f, 18146.04915384431, rate); };
        for (const double x : { 0.05, 0.15, 0.4 })
        {
            BondStage bond;
            prepareKernelAt (bond, rate, 1.0);
            const auto a = sine (12000.0, rate, probe, 76800);
            const auto wet = wetOf (bond, sine (40000.0, rate, x, 76800), a);

            const auto s40 = tone (40000.0);
            const auto pre40 = (1.0 + std::pow (10.0, 6.0 / 20.0) * s40) / (1.0 + std::pow (10.0, -6.0 / 20.0) * s40);
            const double h = drive (1.0) * std::abs (highPass2 (40000.0, 5000.0, rate) * pre40) * x;
            const double s = 1.2345679012345678 * h * h;
            const double k = 0.7 * s / (s + 1.0);
            const auto loss = -k * (1.0 - lowPass2 (12000.0, 8000.0, rate))
                              + highPass2 (12000.0, 24.0, rate) * peaking2 (12000.0, 62.0, rate, 1.0839269140212036, 1.0) - 1.0;
            EXPECT_NEAR (amplitudeAt (wet, 38400, 38400, 12000.0 / rate) / probe / std::abs (loss), 1.0, 1.0e-2) << "tone " << x;
        }
    }
}
} // namespace
} // namespace torvel::test
