#pragma once

// The signals the JACK probe plays, as pure functions of the channel and the
// absolute JACK frame: the analysis recomputes what was played at any frame
// instead of keeping it. Plain C++, no framework or JACK types.

#include <cstdint>

namespace torvel::probe
{

enum class SignalKind
{
    /** Left 1 kHz at -12 dBFS, right 500 Hz at -18 dBFS. Periodic, so the
        level of every stretch longer than a period is the same. */
    tone,

    /** White noise within +-0.25, different on each channel and repeating
        nowhere within a run, so a delay matches at one lag only. */
    noise
};

/** The sample played on channel 0 (left) or 1 (right) at a JACK frame. */
float signalSample (SignalKind kind, int channel, std::uint32_t frame, std::uint32_t sampleRate);

} // namespace torvel::probe
