#pragma once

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
    stage.prepareFrame (fs, false, 1.0, 0.0, 0);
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

/** Undoes a first-order high-pass at fc designed as the kernels design it
    (K = tan (pi fc / fs), y = (x - x1) / (1 + K) - (K - 1) / (K + 1) y1):
    returns its input from its output, so that a level it blocks can be read. */
inline std::vector<double> beforeHighPass (const std::vector<double>& y, double fc, double fs)
{
    const double k = std::tan (std::numbers::pi * fc / fs);
    const double b0 = 1.0 / (1.0 + k), a1 = (k - 1.0) / (k + 1.0);
    std::vector<double> x (y.size());
    double x1 = 0.0, y1 = 0.0;
    for (size_t n = 0; n < y.size(); ++n)
    {
        x[n] = x1 + (y[n] + a1 * y1) / b0;
        x1 = x[n];
        y1 = y[n];
    }
    return x;
}
} // namespace torvel::test
