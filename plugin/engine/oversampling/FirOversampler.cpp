/*
 * Resamples through 2x stages that split each filter by tap parity: going up, the even and odd
 * taps each make one of two outputs; going down, they each filter one sample of an input pair and
 * are summed. prepare() fixes the taps, while the stages carry their input history from call to
 * call, so a channel's blocks must arrive in order, with reset() at a break in the signal.
 */
#include "FirOversampler.h"

#include "FirDesign.h"
#include "FirKernels.h"
#include "OversamplerCascade.h"

#include <algorithm>
#include <cassert>

namespace torvel
{
namespace
{
// Convolution of n taps with the window that starts skip samples into the
// line's newest window.
double convolve (const double* taps, int n, bool palindromic, const FirDelayLine& line,
                 const double* window, int skip) noexcept
{
    // mirrored() counts back from the line's latest push, so window must be what that push
    // returned; null selects the unfolded product.
    return firkernels::convolve (taps, n, window + skip, palindromic ? line.mirrored (n, skip) : nullptr);
}

void upsampleStage (FirHalfband& stage, const double* input, double* output, int count) noexcept
{
    const auto a = stage.halfLength;
    const auto* even = stage.evenTaps.data();
    const auto* odd = stage.oddTaps.data();
    const auto pureDelay = stage.oddTaps.empty();
    auto& line = stage.upLine;

    for (int k = 0; k < count; ++k)
    {
        const auto* v = line.push (input[k]);
        // Each branch sums to 0.5, so the factor 2 restores unity gain. On the pure-delay branch
        // with a = 19, the centre tap meets input k - 9, which is v[9].
        output[2 * k] = 2.0 * convolve (even, a + 1, stage.evenPalindromic, line, v, 0);
        // The pure-delay branch is 2 x the centre tap 0.5 x the delayed sample.
        output[2 * k + 1] = pureDelay ? v[(a - 1) / 2] : 2.0 * convolve (odd, a, stage.oddPalindromic, line, v, 0);
    }
}

// In place: output l is written after both of its inputs (2l, 2l + 1) are read.
void downsampleStage (FirHalfband& stage, double* work, int count) noexcept
{
    const auto a = stage.halfLength;
    const auto* even = stage.evenTaps.data();
    const auto* odd = stage.oddTaps.data();
    const auto pureDelay = stage.oddTaps.empty();

    for (int l = 0; l < count; ++l)
    {
        const auto* e = stage.earlierLine.push (work[2 * l]);
        const auto* o = stage.laterLine.push (work[2 * l + 1]);
        auto y = convolve (even, a + 1, stage.evenPalindromic, stage.earlierLine, e, 0);
        // The sum is the filter's output at time 2l, so the odd taps start at the later sample of
        // the previous pair and skip the newest. For a = 19 the centre tap needs sample 2l - 19 =
        // 2(l - 10) + 1, which is o[10].
        y += pureDelay ? 0.5 * o[(a + 1) / 2] : convolve (odd, a, stage.oddPalindromic, stage.laterLine, o, 1);
        work[l] = y;
    }
}

void resizeLine (FirDelayLine& line, int32_t length)
{
    line.length = length;
    line.buffer.assign ((size_t) (2 * length), 0.0);
    line.forward.assign ((size_t) (2 * length), 0.0);
    line.position = 0;
    line.forwardPosition = 0;
}
} // namespace

void FirOversampler::prepare (int newMaxBlock)
{
    const std::array<std::vector<double>, maxStages> designs {
        designFirStage0(),
        designKaiserHalfband (19, 130.0),
        designKaiserHalfband (13, 135.0),
    };
    // The groups get equal taps but separate histories, as each channel and direction needs delay
    // lines of its own.
    for (auto& group : groups)
        for (size_t s = 0; s < (size_t) maxStages; ++s)
            loadTaps (group[s], designs[s].data(), (int) designs[s].size());

    maxBlock = std::max (0, newMaxBlock);
    const auto size = (size_t) maxBlock * (size_t) largestFactor;
    for (auto& buffer : outputBuffers)
        buffer.assign (size, 0.0);
    scratch.assign (size, 0.0);

    stageCount = maxStages;
    reset();
}

void FirOversampler::loadTaps (FirHalfband& stage, const double* h, int count)
{
    assert (count > 0 && count % 2 == 1);
    const auto a = std::max (0, (count - 1) / 2);
    stage.halfLength = a;

    stage.evenTaps.clear();
    stage.oddTaps.clear();
    for (int i = 0; i < count; i += 2)
        stage.evenTaps.push_back (h[i]);

    // The exact comparison holds because designKaiserHalfband stores 0.5 and, for odd a, leaves it
    // unscaled. The 367-tap filter has other non-zero odd taps, so it keeps all 183.
    auto pureDelay = a % 2 == 1 && h[a] == 0.5;
    for (int i = 1; i < count && pureDelay; i += 2)
        pureDelay = i == a || h[i] == 0.0;
    if (! pureDelay)
        for (int i = 1; i < count; i += 2)
            stage.oddTaps.push_back (h[i]);

    stage.evenPalindromic = firkernels::isPalindrome (stage.evenTaps.data(), (int) stage.evenTaps.size());
    stage.oddPalindromic = firkernels::isPalindrome (stage.oddTaps.data(), (int) stage.oddTaps.size());

    // The even branch reads a + 1 samples; the odd one reads a, but starts one sample late when
    // downsampling, so it needs the same length.
    for (auto* line : { &stage.upLine, &stage.earlierLine, &stage.laterLine })
        resizeLine (*line, a + 1);
}

void FirOversampler::reset() noexcept
{
    for (auto& group : groups)
        for (auto& stage : group)
            for (auto* line : { &stage.upLine, &stage.earlierLine, &stage.laterLine })
                line->clear();
}

double FirOversampler::latencySamples (int factor) const noexcept
{
    double delay = 0.0;
    // Factor 8 adds 183 / 1 + 19 / 2 + 13 / 4 = 195.75; factor 4 stops after s = 1 at 192.5.
    for (int s = 0; s < maxStages && (2 << s) <= factor; ++s)
        delay += (double) groups[0][(size_t) s].halfLength / (double) (1 << s);
    return delay;
}

double* FirOversampler::upsample (int channel, const double* input, int n) noexcept
{
    return cascade::upsampleChannel (*this, channel, input, n,
                                     [] (FirHalfband& stage, const double* in, double* out, int count)
                                     { upsampleStage (stage, in, out, count); });
}

void FirOversampler::downsample (int channel, const double* input, double* output, int n) noexcept
{
    cascade::downsampleChannel (*this, channel, input, output, n,
                                [] (FirHalfband& stage, double* work, int count) { downsampleStage (stage, work, count); });
}

void FirOversampler::release (int group)
{
    assert (group >= 0 && group < (int) groups.size());
    for (auto& stage : groups[(size_t) std::clamp (group, 0, (int) groups.size() - 1)])
    {
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<double>().swap (stage.evenTaps);
        std::vector<double>().swap (stage.oddTaps);
        for (auto* line : { &stage.upLine, &stage.earlierLine, &stage.laterLine })
        {
            std::vector<double>().swap (line->buffer);
            std::vector<double>().swap (line->forward);
            // With length 0 a push has no slot to write, so the stage must go through loadTaps()
            // before it runs again.
            line->length = 0;
            line->position = 0;
            line->forwardPosition = 0;
        }
        stage.halfLength = 0;
    }
}

void FirOversampler::release()
{
    for (int g = 0; g < (int) groups.size(); ++g)
        release (g);
    for (auto& buffer : outputBuffers)
        std::vector<double>().swap (buffer);
    std::vector<double>().swap (scratch);
    maxBlock = 0;
    stageCount = 0;
}
} // namespace torvel
