#pragma once

#include "Processor.h"

#include <atomic>

namespace torvel
{
/** One meter point's published values as the editor reads them: level and bar
    are taken by exchange, truePeak and lufs by load; a held true peak clears
    through resetRequested. */
struct MeterSideAtomics
{
    std::atomic<float>& truePeak;
    std::atomic<float>& lufs;
    std::atomic<float>& level;
    std::atomic<float>& bar;
    std::atomic<bool>& resetRequested;
};

/** Where the editor finds the values the audio thread publishes for it. */
struct MeterAccess
{
    MeterSideAtomics input, output;
    std::atomic<float>& elop;
    std::atomic<float>& fet;
    std::atomic<float>& elopNeedle;
    std::atomic<float>& fetNeedle;
    std::atomic<float>& ceiling;
    std::atomic<float>& gainMatch;
    int factor;   // the oversampling factor in force
};

MeterAccess meterAccess (Processor& processor);
} // namespace torvel
