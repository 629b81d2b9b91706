#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 4: upper-high saturation with its 10 kHz dry-path allpass. */
struct HaloStage : StageFrame, DryPathAllpass
{
    /** The wet (difference) sample for one channel or route. TODO: the kernel;
        until it lands the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/, double /*allpassedDry*/) noexcept { return 0.0; }
};
} // namespace torvel
