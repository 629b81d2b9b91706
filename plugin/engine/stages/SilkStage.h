#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 5: a high shelf; its wet is the shelf's difference. */
struct SilkStage : StageFrame
{
    /** The wet (difference) sample for one channel or route. TODO: the kernel;
        until it lands the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/) noexcept { return 0.0; }
};
} // namespace torvel
