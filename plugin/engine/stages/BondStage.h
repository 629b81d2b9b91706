#pragma once

#include "StageFrame.h"

namespace torvel
{
/** Colour stage 1: tape-like saturation with its 14 kHz dry-path allpass. */
struct BondStage : StageFrame, DryPathAllpass
{
    /** The wet (difference) sample for one channel or route. TODO: the kernel;
        until it lands the stage adds nothing. */
    double processSample (int /*channel*/, double /*input*/, double /*allpassedDry*/) noexcept { return 0.0; }
};
} // namespace torvel
