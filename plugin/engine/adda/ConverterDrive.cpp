/*
 * Adds a coloured wet signal to both channels in place, scaled by the capture fade times the
 * amount raised to 0.55. process() first settles the mode and the fade target, then goes through
 * the block in chunks, runs the samples with a scale above zero through the pair kernel and mixes
 * the results back. prepare (fs) has to come before audio, as the filters and ramps are derived
 * from its rate.
 */
#include "ConverterDrive.h"

#include "ConverterDrivePair.h"
#include "dsp/Ramps.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
// The second value is ln cosh of the first, near b^2 / 2 for a small bias: 0.027 gives 0.0003645.
// Change both together, or the tanh integral is no longer 0 at 0, where cleared state expects it.
constexpr ConverterDrive::ModeConstants lite { 0.027, 0.00036445572185750397, 0.62, 0.14, 1.5, 0.0, 0.0, -0.2475, false };
constexpr ConverterDrive::ModeConstants full { 0.06, 0.001798921035668255, 2.2, 0.3, 0.6, 1.08, 0.1026, -0.24, true };
constexpr double closeArguments = 1.0e-5;

void designLowPass (Biquad& b, double frequencyHz, double fs, double qDivisor) noexcept
{
    const double w0 = 2.0 * 3.141592653589793 * frequencyHz / fs;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) / qDivisor;
    const double a0 = 1.0 + alpha;
    b.b0 = b.b2 = (1.0 - c) / 2.0 / a0;
    b.b1 = (1.0 - c) / a0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
}

/** -p|p| / (|p| + 1), the high-frequency residual, and its antiderivative. */
double hfResidual (double p) noexcept { return -p * std::abs (p) / (std::abs (p) + 1.0); }
double hfIntegral (double p) noexcept
{
    // The slope for p > 0 is -(1 / (1 + p) + p - 1) = -p^2 / (1 + p), the residual above; p = 1
    // gives -0.5 both ways.
    const double m = std::abs (p);
    return -(std::log1p (m) + p * p * 0.5 - m);
}

double flush (double v) noexcept { return std::abs (v) < 1.0e-30 ? 0.0 : v; }
} // namespace

void ConverterDrive::prepare() noexcept
{
    constants = mode == 1 ? full : lite;
    tanhBias = std::tanh (constants.bias);
    // Scales the biased tanh to slope 1 at zero, so that subtracting its argument leaves only the
    // curved part.
    slopeScale = 1.0 / (1.0 - tanhBias * tanhBias);

    const double lowPassHz = std::min ({ 0.45 * rate, 14000.0, 0.49 * rate });
    for (auto& ch : channels)
    {
        ch.core.prepare (rate, 28.0, 4.0, constants.coreScale, constants.coreSaturation, constants.coreHysteresis,
                         constants.coreEven, false);
        // The two divisors are 2Q for Q of 0.541 and 1.307, which makes the cascade a fourth-order
        // Butterworth low-pass.
        designLowPass (ch.lowPassA, lowPassHz, rate, 1.082392200292394);
        designLowPass (ch.lowPassB, lowPassHz, rate, 2.613125929752753);
        ch.lowPassA.clear();
        ch.lowPassB.clear();
    }
}

void ConverterDrive::prepare (double fs) noexcept
{
    rate = fs;
    amountPole = onePolePole (0.030, fs);
    step = rampStep (0.015, fs);
    mode = pendingMode;
    prepare();
    for (auto& ch : channels)
    {
        ch.highPass200.designHighPass (200.0, fs);
        ch.outputHighPass.designHighPass (3.0, fs);
        ch.highPass200.clear();
        ch.outputHighPass.clear();
        ch.clearAntialiasing();
    }
    amountSmoothed = amountTarget = driveAmount;
    // No amount in 0..1 equals -1, so the next ramped sample takes the power anew.
    lastAmount = -1.0;
    crossfade = target = capture ? 1.0 : 0.0;
}

double ConverterDrive::processSample (Channel& ch, double x) noexcept
{
    const double h = ch.core.process (x);

    const double u = constants.lowPass ? ch.lowPassB.process (ch.lowPassA.process (x)) : x;
    const double v = u * constants.driveGain;
    const double vb = v + constants.bias;
    const double mb = std::abs (vb);
    // ln cosh vb is written as |vb| + ln (1 + e^(-2|vb|)) - ln 2, which stays finite where cosh
    // itself would overflow. The last term takes off the integral of v.
    const double tanhIntegral = slopeScale * (mb + std::log1p (std::exp (-2.0 * mb)) - 0.6931471805599453
                                              - constants.logCoshBias - tanhBias * v) - v * v * 0.5;
    double y1;
    if (std::abs (v - ch.tanhX1) > closeArguments)
        y1 = (tanhIntegral - ch.tanhF1) / (v - ch.tanhX1);
    else
    {
        // For nearly equal arguments the quotient would divide rounding errors by a tiny step, or
        // by zero, so the residual at the midpoint replaces it.
        const double m = (v + ch.tanhX1) * 0.5;
        y1 = slopeScale * (std::tanh (m + constants.bias) - tanhBias) - m;
    }
    ch.tanhX1 = v;
    ch.tanhF1 = flush (tanhIntegral);

    const double p = ch.highPass200.process (x);
    const double hfF = hfIntegral (p);
    const double y2 = std::abs (p - ch.hfX1) > closeArguments ? (hfF - ch.hfF1) / (p - ch.hfX1) : hfResidual ((p + ch.hfX1) * 0.5);
    ch.hfX1 = p;
    ch.hfF1 = flush (hfF);

    const double s = y2 * constants.hfWeight + y1 / constants.driveGain + h;
    return ch.outputHighPass.process (s);
}

void ConverterDrive::process (double* left, double* right, int count) noexcept
{
    target = capture && pendingMode == mode ? 1.0 : 0.0;
    // A mode change waits until the fade has reached zero, because the redesign clears filter
    // state and would be heard. With capture on, the fade back in starts in this same call.
    if (pendingMode != mode && crossfade == 0.0)
    {
        mode = pendingMode;
        prepare();
        for (auto& ch : channels)
            ch.clearAntialiasing();
        target = capture ? 1.0 : 0.0;
    }

    if (crossfade == 0.0 && target == 0.0)
        return;

    // Both channels in the lanes of one vector, over chunks. The channels'
    // state only moves on samples where the drive is heard at all, so those
    // samples are gathered first, unless the fade and the amount have settled.
    amountTarget = driveAmount;
    // Built after a possible mode switch, since it copies the constants and state when
    // constructed.
    lanes::PairConverterDrive<lanes::VectorMaths> kernel (*this);
    constexpr int chunkSize = lanes::PairConverterDrive<lanes::VectorMaths>::chunkSize;
    for (int start = 0; start < count; start += chunkSize)
    {
        const int n = std::min (chunkSize, count - start);
        lanes::Pair wet[chunkSize];
        if (crossfade == target && amountSmoothed == amountTarget && amountSmoothed == lastAmount)
        {
            // Every sample of the chunk has the same scale, as the loop below would find.
            const double scale = crossfade * amountPower;
            if (! (scale > 0.0))
                continue;
            for (int k = 0; k < n; ++k)
                wet[k] = lanes::pairOf (left[start + k], right[start + k]);
            kernel.process (wet, n);
            for (int k = 0; k < n; ++k)
            {
                left[start + k] += scale * lanes::leftOf (wet[k]);
                right[start + k] += scale * lanes::rightOf (wet[k]);
            }
            continue;
        }

        double scales[chunkSize];
        int at[chunkSize], heard = 0;
        for (int i = start; i < start + n; ++i)
        {
            crossfade = rampToward (crossfade, target, step);
            amountSmoothed = amountTarget + (amountSmoothed - amountTarget) * amountPole;
            if (std::abs (amountSmoothed - amountTarget) < 1.0e-12)
                amountSmoothed = amountTarget;
            if (amountSmoothed != lastAmount)
            {
                lastAmount = amountSmoothed;
                amountPower = amountSmoothed > 0.0 ? std::pow (amountSmoothed, 0.55) : 0.0;
            }

            const double scale = crossfade * amountPower;
            if (scale > 0.0)
            {
                // With scales 0, 0, 0.2 and 0.3 from i = 0, at holds 2 and 3 and heard ends at 2,
                // so the kernel sees those two samples as neighbours.
                at[heard] = i;
                scales[heard] = scale;
                wet[heard++] = lanes::pairOf (left[i], right[i]);
            }
        }

        kernel.process (wet, heard);
        for (int k = 0; k < heard; ++k)
        {
            left[at[k]] += scales[k] * lanes::leftOf (wet[k]);
            right[at[k]] += scales[k] * lanes::rightOf (wet[k]);
        }
    }
    kernel.storeTo (*this);
}
} // namespace torvel
