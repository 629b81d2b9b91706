/*
 * Scales the stereo side signal and fades in a crossover that takes the low frequencies out of it.
 * Each block updates the targets, moves the crossover one step towards its wanted frequency, then
 * encodes to mid and side, processes and decodes in place. Smoothed width and mono crossfade carry
 * over between blocks, so control changes spread over many samples.
 */
#include "WidthMonoStage.h"

#include "dsp/Ramps.h"

#include <cmath>
#include <initializer_list>

namespace torvel
{
namespace
{
/** Butterworth (Q = 1/sqrt 2) low-pass or high-pass coefficients; the states stay. */
void designButterworth (Biquad& b, double frequencyHz, double fs, bool highPass) noexcept
{
    const double w0 = 2.0 * 3.141592653589793 * std::fmin (frequencyHz, 0.49 * fs) / fs;
    const double c = std::cos (w0);
    // This is sin w0 / 2Q with Q = 1/sqrt 2. Running two such sections in series gives one
    // fourth-order Linkwitz-Riley slope.
    const double alpha = std::sin (w0) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    const double edge = (highPass ? 1.0 + c : 1.0 - c) / 2.0;
    b.b0 = edge / a0;
    b.b1 = (highPass ? -2.0 : 2.0) * edge / a0;
    b.b2 = edge / a0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
}
} // namespace

void WidthMonoStage::designCrossover() noexcept
{
    designButterworth (sideHighPassA, designFrequency, rate, true);
    designButterworth (sideHighPassB, designFrequency, rate, true);
    designButterworth (midLowPassA, designFrequency, rate, false);
    designButterworth (midLowPassB, designFrequency, rate, false);
    designButterworth (midHighPassA, designFrequency, rate, true);
    designButterworth (midHighPassB, designFrequency, rate, true);
}

void WidthMonoStage::prepare (double fs) noexcept
{
    rate = fs;
    widthPole = onePolePole (0.030, fs);
    monoStep = rampStep (0.02, fs);
    designFrequency = monoTargetFrequency;
    designCrossover();
    for (auto* b : { &sideHighPassA, &sideHighPassB, &midLowPassA, &midLowPassB, &midHighPassA, &midHighPassB })
        b->clear();
    widthSmoothed = widthTarget = widthOn ? width : 1.0;
    monoCrossfade = monoTarget = monoOn ? 1.0 : 0.0;
}

void WidthMonoStage::process (double* left, double* right, int count) noexcept
{
    widthTarget = widthOn ? width : 1.0;
    monoTarget = monoOn ? 1.0 : 0.0;

    // Covers a fifth of the remaining distance per call, so from 120 to 220 Hz it goes 140, 156
    // and on, landing exactly once within 0.05 Hz. It comes before the early return so that the
    // coefficients keep following while the stage is idle.
    if (std::abs (monoTargetFrequency - designFrequency) > 0.01)
    {
        designFrequency += 0.2 * (monoTargetFrequency - designFrequency);
        if (std::abs (monoTargetFrequency - designFrequency) <= 0.05)
            designFrequency = monoTargetFrequency;
        designCrossover();
    }

    // At width 1 without mono, decoding would just give the input back.
    if (count <= 0 || (widthSmoothed == 1.0 && widthTarget == 1.0 && monoCrossfade == 0.0 && monoTarget == 0.0))
        return;

    const bool monoWasIdle = monoTarget == 0.0 && monoCrossfade == 0.0;
    for (int i = 0; i < count; ++i)
    {
        widthSmoothed = widthTarget + (widthSmoothed - widthTarget) * widthPole;
        // The exponential approach need not reach its target exactly, and the idle test above
        // compares with ==.
        if (std::abs (widthSmoothed - widthTarget) < 1.0e-12)
            widthSmoothed = widthTarget;
        monoCrossfade = rampToward (monoCrossfade, monoTarget, monoStep);
        const double c = monoCrossfade;

        const double mid = (left[i] + right[i]) * 0.5;
        // Left 1 and right 0 at width 2 give mid 0.5 and side 1, hence 1.5 and -0.5 out.
        const double side = widthSmoothed * (left[i] - right[i]) * 0.5;
        double m = mid, s = side;
        if (! (monoWasIdle && c == 0.0))
        {
            const double sideHigh = sideHighPassB.process (sideHighPassA.process (side));
            // Low-pass and high-pass sum to a flat magnitude, turning the mid's phase just as the
            // high-pass turns the side's.
            const double midAllpass = midLowPassB.process (midLowPassA.process (mid))
                                      + midHighPassB.process (midHighPassA.process (mid));
            m += c * (midAllpass - m);
            s += c * (sideHigh - s);
        }

        left[i] = m + s;
        right[i] = m - s;
    }
}
} // namespace torvel
