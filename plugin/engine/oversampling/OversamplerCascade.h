#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace torvel::cascade
{
/** A channel index the caller got wrong is a contract breach: assert in debug,
    use a valid channel in release rather than write out of bounds. */
inline int checkedChannel (int channel) noexcept
{
    assert (channel == 0 || channel == 1);
    return channel == 1 ? 1 : 0;
}

/** Likewise for a sample count above the prepared largest block. */
inline int checkedCount (int n, int32_t maxBlock) noexcept
{
    assert (n >= 0 && n <= maxBlock);
    return std::clamp (n, 0, (int) std::max (maxBlock, 0));
}

/** Raises n samples through stages 0 .. stageCount - 1 into output; each stage
    reads its input from scratch. upStage (s, input, output, count) writes
    2 * count samples. */
template <typename UpStage>
void upsample (const double* input, int n, int stageCount, double* output, double* scratch, UpStage upStage) noexcept
{
    std::copy (input, input + n, output);
    for (int s = 0, m = n; s < stageCount; ++s, m *= 2)
    {
        std::copy (output, output + m, scratch);
        upStage (s, scratch, output, m);
    }
}

/** Brings n << stageCount samples down through stages stageCount - 1 .. 0 in
    scratch. downStage (s, work, count) turns 2 * count samples of work into
    count, in place. */
template <typename DownStage>
void downsample (const double* input, double* output, int n, int stageCount, double* scratch, DownStage downStage) noexcept
{
    if (stageCount == 0)
    {
        std::copy (input, input + n, output);
        return;
    }

    auto m = n << stageCount;
    std::copy (input, input + m, scratch);
    for (int s = stageCount - 1; s >= 0; --s)
    {
        m /= 2;
        downStage (s, scratch, m);
    }
    std::copy (scratch, scratch + n, output);
}
/** upsample() on one channel of an oversampler with groups, outputBuffers,
    scratch, stageCount and maxBlock (group 2c is channel c's up group).
    upStage (stage, input, output, count) runs one 2x stage. */
template <typename Oversampler, typename UpStage>
double* upsampleChannel (Oversampler& os, int channel, const double* input, int n, UpStage upStage) noexcept
{
    channel = checkedChannel (channel);
    auto* output = os.outputBuffers[(size_t) channel].data();
    auto& up = os.groups[(size_t) (2 * channel)];
    upsample (input, checkedCount (n, os.maxBlock), os.stageCount, output, os.scratch.data(),
              [&] (int s, const double* in, double* out, int count) { upStage (up[(size_t) s], in, out, count); });
    return output;
}

/** downsample() on one channel (group 2c + 1 is channel c's down group).
    downStage (stage, work, count) runs one 2x stage in place. */
template <typename Oversampler, typename DownStage>
void downsampleChannel (Oversampler& os, int channel, const double* input, double* output, int n, DownStage downStage) noexcept
{
    channel = checkedChannel (channel);
    auto& down = os.groups[(size_t) (2 * channel + 1)];
    downsample (input, output, checkedCount (n, os.maxBlock), os.stageCount, os.scratch.data(),
                [&] (int s, double* work, int count) { downStage (down[(size_t) s], work, count); });
}
} // namespace torvel::cascade
