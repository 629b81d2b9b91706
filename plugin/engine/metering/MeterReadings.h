#pragma once

#include <atomic>

namespace torvel
{
/** The block loop's readings for the editor, in dB of gain reduction except
    gainMatch (dB of gain). Written once per sub-block by the audio thread;
    ceiling only rises there and the reader takes it by exchanging 0. */
struct MeterReadings
{
    std::atomic<float> elop { 0.0f };
    std::atomic<float> fet { 0.0f };
    std::atomic<float> ceiling { 0.0f };
    std::atomic<float> gainMatch { 0.0f };
    std::atomic<float> elopNeedle { 0.0f };
    std::atomic<float> fetNeedle { 0.0f };
};
} // namespace torvel
