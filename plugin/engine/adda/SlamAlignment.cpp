#include "SlamAlignment.h"

#include <cmath>

namespace torvel
{
void SlamAlignment::design (double fs, bool allowSecondOrder) noexcept
{
    constexpr double twoPi = 2.0 * 3.141592653589793;
    mode = fs < 88000.0 ? 0 : (allowSecondOrder && fs >= 150000.0 ? 2 : 1);

    if (mode == 1)
    {
        const double w = twoPi * 18000.0 / fs;
        r = (1.0 / std::cos (w / 2.0) - 1.0) / (2.0 * (1.0 - std::cos (w)));
    }
    else if (mode == 2)
    {
        const double w = twoPi * 18250.0 / fs;
        r = (3.0 / (1.0 + 2.0 * std::cos (w)) - 1.0) / (2.0 * (1.0 - std::cos (w)));
    }
    else
    {
        r = 0.0;
    }
    clear();
}

double SlamAlignment::process (double x, double& d) noexcept
{
    double y;
    if (mode == 0)
    {
        d = x1;
        y = x2 + (x1 - y1) / 3.0;
        if (std::abs (y) < 1.0e-30)
            y = 0.0;
        y1 = y;
    }
    else
    {
        d = (1.0 + 2.0 * r) * x1 - r * x - r * x2;
        y = mode == 1 ? (d + d1) * 0.5 : (d + d1 + d2) / 3.0;
        d2 = d1;
        d1 = d;
    }
    x2 = x1;
    x1 = x;
    return y;
}
} // namespace torvel
