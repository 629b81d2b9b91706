#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 3: saturation of one band of the side signal. Always works on
    the side, so its route is fixed at construction. */
struct SpreadStage : StageFrame
{
    SpreadStage() noexcept { route = pendingRoute = 2; }

    bool band = true;         // true: High mid, false: Low mid
    bool pendingBand = true;

    /** The wet sample of the side signal. TODO: the band kernel; until it lands
        the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/) noexcept { return 0.0; }
};
} // namespace torvel
