/*
 * Soft-saturates a stereo block in place, with a fade to and from the allpassed dry signal. Each
 * block first goes through takeMode, which settles the curve and the fade target, then runs either
 * the allpass alone or the full formula. The curve is split into a linear part, carried by the
 * allpass, and a residual, carried by saturate; both lag by half a sample, so they add up in step.
 */
#include "SoftSaturation.h"

#include "SoftSaturationPair.h"
#include "dsp/Ramps.h"
#include "simd/PairMaths.h"

#include <cmath>

namespace torvel
{
namespace
{
// The fields depend on each other: levelAtThreshold is gain x threshold (1.4125 x 0.5012 = 0.708),
// decay is gain / (1 - levelAtThreshold) (about 4.836) and offset is (1 - levelAtThreshold) /
// decay. This keeps value and slope continuous at the threshold.
constexpr SoftSaturation::Curve plusThree { 1.4125375446227544, 0.5011872336272722, 0.7079457843841379,
                                            4.836559341025436, 0.0603847063631688 };
constexpr SoftSaturation::Curve plusSix { 1.9952623149688797, 0.251188643150958, 0.5011872336272724,
                                          4.000022552506126, 0.12470248850477293 };
} // namespace

double SoftSaturation::residual (const Curve& c, double x) noexcept
{
    const double m = std::abs (x);
    if (m <= c.threshold)
        return 0.0;
    const double curveValue = 1.0 - (1.0 - c.levelAtThreshold) * std::exp (-c.decay * (m - c.threshold));
    return (x < 0.0 ? -curveValue : curveValue) - c.gain * x;
}

double SoftSaturation::residualIntegral (const Curve& c, double x) noexcept
{
    const double m = std::abs (x);
    if (m <= c.threshold)
        return 0.0;
    const double over = m - c.threshold;
    // With over = 0 this equals the gain x x / 2 subtracted below, so the integral leaves 0
    // without a jump.
    const double integral = c.gain * c.threshold * c.threshold / 2.0 + over - (1.0 - std::exp (-c.decay * over)) * c.offset;
    return integral - c.gain * x * x / 2.0;
}

void SoftSaturation::loadMode() noexcept
{
    if (mode == 1)
        curve = plusThree;
    else if (mode == 2)
        curve = plusSix;
}

void SoftSaturation::prepare (double runningRateHz) noexcept
{
    step = rampStep (0.02, runningRateHz);
    allpassLeft.clear();
    allpassRight.clear();
    antialiasLeft = antialiasRight = {};
    mode = pendingMode;
    loadMode();
    crossfade = target = mode != 0 ? 1.0 : 0.0;
}

double SoftSaturation::saturate (Antialiasing& state, double x) const noexcept
{
    const double f = residualIntegral (curve, x);
    // Averages the residual over the step from x1 to x; nearly equal inputs would divide rounding
    // noise by almost 0, so they take the midpoint value.
    const double y = std::abs (x - state.x1) > 1.0e-5 ? (f - state.f1) / (x - state.x1)
                                                       : residual (curve, (x + state.x1) * 0.5);
    state.x1 = x;
    state.f1 = std::abs (f) < 1.0e-30 ? 0.0 : f;
    return y;
}

bool SoftSaturation::takeMode() noexcept
{
    target = (pendingMode == mode && mode != 0) ? 1.0 : 0.0;
    // A change from 1 to 2 first fades to exactly 0 over as many calls as it takes; only then is
    // the curve swapped, unheard. The cleared state fits any curve, as the integral at 0 is 0.
    if (pendingMode != mode && crossfade == 0.0)
    {
        mode = pendingMode;
        loadMode();
        antialiasLeft = antialiasRight = {};
        target = mode != 0 ? 1.0 : 0.0;
    }
    return ! (crossfade == 0.0 && target == 0.0);
}

void SoftSaturation::process (double* left, double* right, int count) noexcept
{
    if (! takeMode())
    {
        lanes::PairHalfSampleAllpass allpass (allpassLeft, allpassRight);
        for (int i = 0; i < count; ++i)
            lanes::split (allpass.process (lanes::pairOf (left[i], right[i])), left[i], right[i]);
        allpass.storeTo (allpassLeft, allpassRight);
        return;
    }

    lanes::PairSoftSaturation<lanes::VectorMaths> kernel (*this);
    kernel.process (left, right, count);
    kernel.storeTo (*this);
}

void SoftSaturation::processChannelByChannel (double* left, double* right, int count) noexcept
{
    if (! takeMode())
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] = allpassLeft.process (left[i]);
            right[i] = allpassRight.process (right[i]);
        }
        return;
    }

    const double g = curve.gain;
    for (int i = 0; i < count; ++i)
    {
        crossfade = rampToward (crossfade, target, step);
        const double c = crossfade;
        const double fl = allpassLeft.process (left[i]);
        const double fr = allpassRight.process (right[i]);
        // At c = 1 the dry terms cancel, leaving g x fl plus the residual.
        left[i] = fl + c * (g * fl + saturate (antialiasLeft, left[i]) - fl);
        right[i] = fr + c * (g * fr + saturate (antialiasRight, right[i]) - fr);
    }
}
} // namespace torvel
