#pragma once

#include "stages/DryPathAllpass.h"
#include "stages/StageFrame.h"

#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

namespace torvel::test
{
/** A colour kernel on its own at running rate fs, not oversampled (so without
    the half-sample allpass and the compensation filters), its smoothed amount
    held at `amount`. */
template <typename Stage>
void prepareKernelAt (Stage& stage, double fs, double amount)
{
    stage.prepareFrame (fs, false, 0);
    if constexpr (requires { stage.prepareKernel (0.0); })
        stage.prepareKernel (0.0);
    else
        stage.prepareKernel();
    stage.updateDerived (amount);
}

/** The kernel's wet samples on channel 0 for the input x and, for the stages
    with a dry-path allpass, the allpassed dry a (silence when left out). */
template <typename Stage>
std::vector<double> wetOf (Stage& stage, const std::vector<double>& x, const std::vector<double>& a = {})
{
    std::vector<double> wet (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        if constexpr (std::is_base_of_v<DryPathAllpass, Stage>)
            wet[n] = stage.processSample (0, x[n], a.empty() ? 0.0 : a[n]);
        else
            wet[n] = stage.processSample (0, x[n]);
    }
    return wet;
}

inline std::vector<double> impulse (double height, size_t length)
{
    std::vector<double> x (length, 0.0);
    x[0] = height;
    return x;
}

/** The level a step settled at ahead of a first-order high-pass at fc that
    blocks it: undoes the high-pass as the kernels design it
    (K = tan (pi fc / fs), y = (x - x1) / (1 + K) - (K - 1) / (K + 1) y1) over
    wet / gain and returns the last input sample. */
inline double settledBeforeHighPass (const std::vector<double>& wet, double gain, double fc, double fs)
{
    const double k = std::tan (std::numbers::pi * fc / fs);
    const double b0 = 1.0 / (1.0 + k), a1 = (k - 1.0) / (k + 1.0);
    double x = 0.0, y1 = 0.0;
    for (const double sample : wet)
    {
        const double y = sample / gain;
        x += (y + a1 * y1) / b0;
        y1 = y;
    }
    return x;
}
} // namespace torvel::test
