/*
 * Drives ditherers with constants, sines and noise and judges the result by error variance, by
 * averaged spectra and by exact equality with multiples of the step. The helpers configure a
 * ditherer, feed it in blocks while its state carries on from one block to the next, and turn a
 * long result into a power spectrum. The statistical tests need long signals and tolerances; those
 * for bit identity, clamping and the high-rate switch compare exactly. Errors are output minus
 * input at the same index, so the tests count on the ditherer adding no delay.
 */
#include "output/Ditherer.h"

#include "../support/FrequencyResponse.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace torvel
{
namespace
{
using namespace torvel::test;

// One 16-bit step with full scale at 1.0. As a power of two it scales values without rounding
// error, so multiples of it can be compared with EXPECT_EQ.
constexpr double step16 = 1.0 / 32768.0;

Ditherer makeDitherer (double fs, int bits, int mode)
{
    // The settings are written after prepare, so the requested values hold whatever prepare leaves
    // in these fields.
    Ditherer d;
    d.prepare (fs);
    d.bits = bits;
    d.dither = mode;
    return d;
}

/** Runs a mono signal through the left channel (the right carries silence). */
std::vector<double> run (Ditherer& d, std::vector<double> x)
{
    std::vector<double> silence (x.size(), 0.0);
    for (size_t position = 0; position < x.size(); position += 256)
    {
        // The last block may be shorter: 1000 samples end with a block of 232. The ditherer comes
        // in by reference, so a second run continues from the state the first one left.
        const auto n = (int) std::min<size_t> (256, x.size() - position);
        d.process (x.data() + position, silence.data() + position, n);
    }
    return x;
}

/** Welch power spectrum: Hann-windowed segments of `size`, half overlapped. */
std::vector<double> powerSpectrum (const std::vector<double>& x, size_t size)
{
    // The signal must hold at least one whole segment, or count stays 0 and the division at the
    // end is meaningless. A signal of 17 half segments gives 16 overlapping segments.
    std::vector<double> power (size / 2 + 1, 0.0), segment (size);
    int count = 0;
    for (size_t start = 0; start + size <= x.size(); start += size / 2, ++count)
    {
        for (size_t i = 0; i < size; ++i)
            segment[i] = x[start + i] * (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (double) i / (double) size));
        const auto magnitudes = magnitudeSpectrum (segment, size);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += magnitudes[k] * magnitudes[k];
    }
    for (auto& p : power)
        p /= count;
    return power;
}

TEST (Ditherer, TpdfErrorVarianceIsAQuarterStepSquaredAtEveryLevel)
{
    // In units of the step squared, rounding contributes 1/12 and the two uniform noises of TPDF
    // dither 2/12, together 1/4. One ditherer serves the 64 levels, so its noise sequence runs on
    // between them.
    auto d = makeDitherer (48000.0, 16, 1);
    for (int k = 0; k < 64; ++k)
    {
        // Each k moves the level by about 512.53 steps, so its position between two steps shifts
        // by roughly half a step plus a little.
        const double level = -0.5 + k * 0.01563 + 0.37 * step16 * k; // wanders across the step
        SCOPED_TRACE (level);
        const auto y = run (d, std::vector<double> (65536, level));
        double sum = 0.0, squares = 0.0;
        for (const double v : y)
        {
            sum += v - level;
            squares += (v - level) * (v - level);
        }
        EXPECT_NEAR (squares / (double) y.size() / (step16 * step16 / 4.0), 1.0, 0.02);
        EXPECT_NEAR (sum / (double) y.size() / step16, 0.0, 0.01); // no level-dependent bias
    }
}

TEST (Ditherer, QuietSineShowsNoHarmonicsAboveTheFloor)
{
    // A -90 dBFS sine is about one step: undithered rounding turns it into a
    // square-ish wave full of harmonics; every dithered mode must leave none.
    const double fs = 48000.0;
    const size_t size = 8192;
    // 171 * 48000 / 8192 is 1001.95 Hz. A whole number of cycles per segment keeps the Hann
    // window's leakage to one bin on either side of a line.
    const size_t bin = 171; // about 1 kHz, on a bin
    const auto x = sine ((double) bin * fs / (double) size, fs, std::pow (10.0, -90.0 / 20.0), 17 * size / 2);

    for (const int mode : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        auto d = makeDitherer (fs, 16, mode);
        const auto power = powerSpectrum (run (d, x), size);

        bool harmonicAboveFloor = false;
        // Runs from harmonic 2 to 23; harmonic 24 would be bin 4104, beyond the last bin, 4096.
        for (size_t h = 2; h * bin + 8 < size / 2; ++h)
        {
            std::vector<double> around;
            // The floor is the median of the 74 bins lying 4 to 40 away, so the harmonic's own
            // bins cannot raise it.
            for (size_t k = h * bin - 40; k <= h * bin + 40; ++k)
                if (k + 3 < h * bin || k > h * bin + 3)
                    around.push_back (power[k]);
            std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
            const double floor = around[around.size() / 2];
            const double peak = std::max ({ power[h * bin - 1], power[h * bin], power[h * bin + 1] });
            if (peak > 4.0 * floor) // 6 dB over the local median
            {
                harmonicAboveFloor = true;
                if (mode != 0)
                    ADD_FAILURE() << "harmonic " << h << " at " << toDb (std::sqrt (peak / floor)) << " dB over the floor";
            }
        }
        // Plain rounding acts as the control: if its harmonics went unnoticed, the passes of the
        // dithered modes would prove nothing.
        if (mode == 0)
            EXPECT_TRUE (harmonicAboveFloor) << "the check must see plain rounding's harmonics";
    }
}

TEST (Ditherer, ShapedNoiseFollowsTheShapingFilter)
{
    // The high-passed dither's error is white quantisation noise plus the
    // differenced uniform noise; noise shaping multiplies that spectrum by
    // |1 - H|, H being the error feedback. Checked band by band within 1 dB.
    const double fs = 44100.0;
    const size_t size = 4096;
    const auto x = noise (5, 0.01, 129 * size / 2);

    const auto errorSpectrum = [&] (int mode)
    {
        // Both modes start from a newly prepared ditherer and the same input, so their spectra
        // differ through the mode alone.
        auto d = makeDitherer (fs, 16, mode);
        const auto y = run (d, x);
        std::vector<double> error (y.size());
        for (size_t i = 0; i < y.size(); ++i)
            error[i] = y[i] - x[i];
        return powerSpectrum (error, size);
    };
    const auto highPassed = errorSpectrum (2);
    const auto shaped = errorSpectrum (3);

    const double taps[] = { 2.412, -3.37, 3.937, -4.174, 3.353, -2.205, 1.281, -0.569, 0.0847 };
    const double windowPower = 0.375 * (double) size; // Hann: sum of w^2
    // Summing 16 bins over 128 segments steadies the estimate enough for a 1 dB tolerance. Bins 0
    // to 15 are left out.
    for (size_t band = 16; band + 16 <= size / 2; band += 16)
    {
        double measuredPlain = 0.0, measuredShaped = 0.0, expectedPlain = 0.0, expectedShaped = 0.0;
        for (size_t k = band; k < band + 16; ++k)
        {
            const double w = 2.0 * std::numbers::pi * (double) k / (double) size;
            std::complex<double> response = 1.0;
            for (size_t j = 0; j < 9; ++j)
                response -= taps[j] * std::polar (1.0, -w * (double) (j + 1));
            const double white = step16 * step16 / 12.0 * windowPower;
            // White noise differenced with its previous value gains |1 - e^(-jw)|^2 = 2 - 2 cos w;
            // the rounding error adds 1. The sum rises from 1 at DC to 5 at half the rate.
            const double plain = white * (3.0 - 2.0 * std::cos (w)); // rounding plus differenced uniform noise
            expectedPlain += plain;
            expectedShaped += plain * std::norm (response);
            measuredPlain += highPassed[k];
            measuredShaped += shaped[k];
        }
        SCOPED_TRACE (band);
        EXPECT_NEAR (10.0 * std::log10 (measuredPlain / expectedPlain), 0.0, 1.0);
        EXPECT_NEAR (10.0 * std::log10 (measuredShaped / expectedShaped), 0.0, 1.0);
    }
}

TEST (Ditherer, ThirtyTwoBitsIsBitIdenticalAndDrawsNoNoise)
{
    for (const int mode : { 0, 1, 2, 3 })
    {
        auto d = makeDitherer (48000.0, 32, mode);
        // The state is saved before the run, since a single draw would show up as a change in it.
        const auto generator = d.generatorState;
        const auto x = noise (6, 1.5, 1000);
        EXPECT_EQ (run (d, x), x);
        EXPECT_EQ (d.generatorState, generator);
    }
}

TEST (Ditherer, QuantisesToTheStepAndClampsToTheIntegerRange)
{
    auto plain = makeDitherer (48000.0, 16, 0);
    const auto y = run (plain, { 0.3, 1.0, -1.0, 2.0, -2.0 });
    // 0.3 is 9830.4 steps and rounds to 9830. The range is lopsided as in two's complement: the
    // top code is 32767, one step below 1.0, while -1.0 itself can be reached.
    EXPECT_EQ (y[0], std::round (0.3 / step16) * step16);
    EXPECT_EQ (y[1], 1.0 - step16);
    EXPECT_EQ (y[2], -1.0);
    EXPECT_EQ (y[3], 1.0 - step16);
    EXPECT_EQ (y[4], -1.0);

    auto tpdf = makeDitherer (48000.0, 16, 1);
    for (const double v : run (tpdf, std::vector<double> (1000, 0.3)))
    {
        // Dither reaches up to one step and rounding adds up to half a step, so the error stays
        // below 2 steps.
        EXPECT_LT (std::abs (v - 0.3), 2.0 * step16);
        EXPECT_EQ (v, std::round (v / step16) * step16);
    }

    auto deep = makeDitherer (48000.0, 24, 2);
    for (const double v : run (deep, noise (8, 0.9, 1000)))
        EXPECT_EQ (v, std::round (v * 8388608.0) / 8388608.0);
}

TEST (Ditherer, ShapingGivesWayToHighPassedDitherAbove50kHz)
{
    const auto x = noise (9, 0.5, 2000);
    auto shaped = makeDitherer (96000.0, 16, 3);
    auto highPassed = makeDitherer (96000.0, 16, 2);
    // Exact equality needs the same noise draws in both, which holds as both start freshly
    // prepared. The untouched error history then shows that the feedback path never ran.
    EXPECT_EQ (run (shaped, x), run (highPassed, x));
    EXPECT_EQ (shaped.left.errorHistory, (std::array<double, 9> {}));
    EXPECT_EQ (shaped.left.historyIndex, 0);
}
} // namespace
} // namespace torvel
