/*
 * Computes a saturation and hysteresis curve inside a feedback loop. Each sample is added to the
 * previous output and low-passed; every divider samples the result drives the curve, and the
 * interpolated curve value is high-passed into the output. prepare() must come first, as it sets
 * the filters, tables and divider.
 */
#include "CoreModel.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr std::array<double, CoreModel::operatorCount> operatorThresholds {
    0.001, 0.0018738174228603841, 0.0035111917342151317, 0.006579332246575679,
    0.012328467394420664, 0.0231012970008316, 0.04328761281083057, 0.0811130830789687,
    0.15199110829529341, 0.28480358684358026, 0.5336699231206309, 1.0
};

constexpr std::array<double, CoreModel::operatorCount> operatorWeights {
    0.0013688745095370809, 0.0011961463961429643, 0.0022413599573843455, 0.004199899339048394,
    0.007869844555768698, 0.014746651843802309, 0.027632533153773002, 0.05177832206130697,
    0.0970231220049533, 0.1818036164331902, 0.3406667840115384, 0.26947284573355434
};
} // namespace

int32_t CoreModel::dividerFor (double fs) noexcept
{
    // 192 kHz gives 2.18, so 2; 44.1 kHz gives 0.5, raised to 1. The small offset keeps a ratio
    // that rounds just under a whole number from losing a step.
    return std::max (1, (int32_t) std::floor (fs / 88200.0 + 1.0e-9));
}

void CoreModel::prepare (double fs, double inputLowPassHz, double outputHighPassHz,
                         double curveScale, double saturation, double hysteresis, double even,
                         bool quarticSaturation) noexcept
{
    inputLowPass.designLowPass (inputLowPassHz, fs);
    outputHighPass.designHighPass (outputHighPassHz, fs);
    divider = dividerFor (fs);
    step = 1.0 / divider;
    thresholds = operatorThresholds;
    weights = operatorWeights;
    // process() divides by scale, so it must not be zero.
    scale = curveScale > 0.0 ? curveScale : 1.0;
    saturationWeight = saturation;
    hysteresisWeight = hysteresis;
    evenWeight = even;
    quartic = quarticSaturation;
    clear();
}

void CoreModel::clear() noexcept
{
    inputLowPass.clear();
    outputHighPass.clear();
    operators.fill (0.0);
    previous = next = feedback = 0.0;
    counter = 0;
}

double CoreModel::evaluate (double x) noexcept
{
    double h = 0.0;
    if (hysteresisWeight != 0.0)
    {
        for (int k = 0; k < operatorCount; ++k)
        {
            auto& state = operators[(size_t) k];
            // The state moves only when x pulls it past the threshold. With threshold 0.1 and
            // state 0, x = 0.5 drags it to 0.4, and falling back to 0.45 leaves it there.
            state = std::min (std::max (state, x - thresholds[(size_t) k]), x + thresholds[(size_t) k]);
            h += weights[(size_t) k] * state;
        }
    }

    const double x2 = x * x;
    const double rho = quartic ? std::sqrt (std::sqrt (x2 * x2 + 1.0)) : std::sqrt (x2 + 1.0);
    const double phi = evenWeight * x2 / (x2 + 1.0) + hysteresisWeight * h + saturationWeight * (x - x / rho);
    return -scale * phi;
}

double CoreModel::process (double input) noexcept
{
    const double s = inputLowPass.process (input + feedback);
    if (counter == 0)
    {
        previous = next;
        next = evaluate (s / scale);
    }
    // With divider 2, counter 0 gives the midpoint and counter 1 gives next itself; with divider 1
    // the new value applies at once.
    const double value = previous + (counter + 1) * step * (next - previous);
    const double out = outputHighPass.process (value);
    feedback = out;
    if (++counter >= divider)
        counter = 0;
    return out;
}
} // namespace torvel
