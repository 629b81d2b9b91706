#pragma once

#include "EngineSettings.h"

namespace torvel
{
/** The configuration key of the block loop and the engine: whatever changes
    here is switched only at the bottom of a fade to silence. */
struct ProcessingConfig
{
    int factor = 4;             // oversampling factor in use: 1, 2, 4 or 8
    bool adda = false;
    bool truePeakMode = true;   // false: LOW LATENCY limiter
    bool latencyLock = false;
    bool linearPhase = false;   // FIR resampler; only when factor > 1

    /** The configuration the settings ask for at base rate sampleRateHz. High
        base rates give up oversampling so the running rate stays bounded. */
    static ProcessingConfig fromSettings (const EngineSettings& settings, double sampleRateHz) noexcept;

    bool operator== (const ProcessingConfig&) const = default;
};
} // namespace torvel
