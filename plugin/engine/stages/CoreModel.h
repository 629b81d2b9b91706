#pragma once

#include "../dsp/FirstOrderSection.h"

#include <array>
#include <cstdint>

namespace torvel
{
/** The transformer-core curve: a weighted bank of play operators (hysteresis),
    an odd saturation and an even term, evaluated at a control rate of about
    88.2 kHz and linearly interpolated between, inside a feedback loop through
    a low-pass and a high-pass. Used by the preamp and the converter drive. */
struct CoreModel
{
    static constexpr int operatorCount = 12;

    FirstOrderSection inputLowPass;
    FirstOrderSection outputHighPass;
    std::array<double, operatorCount> operators {};
    std::array<double, operatorCount> thresholds {};
    std::array<double, operatorCount> weights {};
    double scale = 1.0;
    double saturationWeight = 0.0;
    double hysteresisWeight = 0.0;
    double evenWeight = 0.0;
    double step = 1.0;
    double previous = 0.0, next = 0.0;
    double feedback = 0.0;
    int32_t divider = 1;
    int32_t counter = 0;
    bool quartic = false;

    /** The control-rate divider N for a running rate: the curve runs every N samples. */
    static int32_t dividerFor (double fs) noexcept;

    /** Designs the loop filters and divider for rate fs, loads the thresholds,
        weights and curve constants (a scale of 0 or below counts as 1) and
        clears every state. */
    void prepare (double fs, double inputLowPassHz, double outputHighPassHz,
                  double curveScale, double saturation, double hysteresis, double even,
                  bool quarticSaturation) noexcept;

    /** Clears the filters, operators, interpolation and feedback. */
    void clear() noexcept;

    /** The curve value for x: -scale times the weighted hysteresis, saturation
        and even terms. Advances the play operators when hysteresis counts. */
    double evaluate (double x) noexcept;

    /** One running-rate sample through the core loop; returns the core's
        contribution h, to be added to the signal. */
    double process (double input) noexcept;
};
} // namespace torvel
