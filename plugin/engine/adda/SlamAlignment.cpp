/*
 * Picks the alignment mode from the sample rate and solves for its treble compensation.
 */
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
        // Sets the filter's gain, 1 + 2r(1 - cos w), to 1 / cos(w/2), cancelling the two-point
        // mean's loss at 18 kHz.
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

} // namespace torvel
