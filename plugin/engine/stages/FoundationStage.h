#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 2: even bass harmonics. */
struct FoundationStage : StageFrame
{
    /** The wet (difference) sample for one channel or route. TODO: the kernel;
        until it lands the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/) noexcept { return 0.0; }
};
} // namespace torvel
