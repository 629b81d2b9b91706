#pragma once

#include "EngineSettings.h"
#include "ProcessingConfig.h"

namespace torvel
{
/** The one plain record of all signal-processing state, held by value in the
    processor. TODO: the stages, resamplers, buffers and block-loop state, with
    prepare and updateParameters, arrive with the block loop. */
struct DspEngine
{
    EngineSettings settings;
    double sampleRate = 48000.0;
    ProcessingConfig config;         // in force
    ProcessingConfig pendingConfig;  // asked for by the parameters

    /** Latency in base-rate samples for a configuration at the current rate.
        TODO: resampler, AD/DA and limiter latencies come with the engine. */
    int currentLatency (const ProcessingConfig&) const noexcept { return 0; }

    /** The largest latency any configuration can report at the current rate.
        TODO: comes with the engine. */
    int lockedLatency() const noexcept { return 0; }
};
} // namespace torvel
