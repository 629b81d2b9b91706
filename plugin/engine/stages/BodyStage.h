#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 0: saturation of a pre-emphasised copy with a level-dependent even term. */
struct BodyStage : StageFrame
{
    /** The wet (difference) sample for one channel or route. TODO: the kernel;
        until it lands the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/) noexcept { return 0.0; }
};
} // namespace torvel
