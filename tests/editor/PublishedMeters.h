#pragma once

#include "DspEngineTestAccess.h"
#include "Processor.h"

#include <atomic>

namespace torvel::testing
{
/** The atomics the audio thread publishes the meters through, so a test can
    stand in for it and check what the editor took. */
struct PublishedMeters
{
    struct Side
    {
        std::atomic<float>& truePeak;
        std::atomic<float>& lufs;
        std::atomic<float>& level;
        std::atomic<float>& bar;
        std::atomic<bool>& resetRequested;
    };

    Side input, output;
    std::atomic<float>& elop;
    std::atomic<float>& fet;
    std::atomic<float>& elopNeedle;
    std::atomic<float>& fetNeedle;
    std::atomic<float>& ceiling;
    std::atomic<float>& gainMatch;
};

inline PublishedMeters publishedMeters (Processor& processor)
{
    const auto sideOf = [] (LevelMeter& m) { return PublishedMeters::Side { m.truePeak, m.lufs, m.level, m.bar, m.resetRequested }; };
    auto& engine = processor.engine;
    auto& r = DspEngineTestAccess::readings (engine);
    return { sideOf (DspEngineTestAccess::inputMeter (engine)), sideOf (DspEngineTestAccess::outputMeter (engine)),
             r.elop, r.fet, r.elopNeedle, r.fetNeedle, r.ceiling, r.gainMatch };
}
} // namespace torvel::testing
