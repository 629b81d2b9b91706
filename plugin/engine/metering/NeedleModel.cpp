/*
 * Steps both needles forward in time, the ELOP one as a damped spring integrated numerically, the
 * FET one by a closed-form rise or a linear fall.
 */
#include "NeedleModel.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void NeedleModel::advance (double elop, double fet, double seconds) noexcept
{
    if (! (seconds > 0.0))
        return;

    if (std::isfinite (elop))
    {
        // Long steps would make this integration unstable, so 1.2 ms becomes three steps of 0.4
        // ms.
        const int steps = std::max (1, (int) std::ceil (seconds / 0.0005));
        const double h = seconds / steps;
        for (int k = 0; k < steps; ++k)
        {
            elopVelocity += ((elop - elopPosition) * 182.574144 - 21.9624048 * elopVelocity) * h;
            elopPosition += elopVelocity * h;
        }
    }

    if (std::isfinite (fet))
    {
        if (fet > fetHold)
            fetHold += (1.0 - std::exp (-seconds / 0.005)) * (fet - fetHold);
        else
            fetHold = std::max (fetHold - 10.0 * seconds, fet);
    }
}
} // namespace torvel
