/*
 * Runs the Stereo route with left and right in the two lanes of one vector. Filter and kernel
 * state is loaded from the stage once per call, advanced in local copies chunk by chunk, and
 * stored back at the end. Within a chunk, glides, dry delay and allpass run first, then the
 * kernel, then the mix.
 */
#pragma once

#include "ColourStage.h"
#include "simd/PairFilters.h"

#include <algorithm>

namespace torvel
{
template <typename Stage>
void ColourStage<Stage>::runPairs (double* left, double* right, int count) noexcept
{
    auto& s = static_cast<Stage&> (*this);
    if constexpr (requires { Stage::widestPairRun(); })
        Stage::widestPairRun() (s, left, right, count);
    else
        runPairsWith<typename Stage::PairKernel> (left, right, count);
}

template <typename Stage>
template <typename Kernel>
void ColourStage<Stage>::runPairsWith (double* left, double* right, int count) noexcept
{
    using lanes::Pair;
    auto& s = static_cast<Stage&> (*this);
    static_assert (std::is_base_of_v<DryPathAllpass, Stage>, "A stage with a PairKernel has a dry-path allpass.");

    Kernel kernel (s);
    lanes::PairDelay<8> dry (s.dryLeft, s.dryRight);
    lanes::PairBiquad allpass (s.allpassLeft, s.allpassRight);

    constexpr int chunkSize = Kernel::chunkSize;
    for (int start = 0; start < count; start += chunkSize)
    {
        const int n = std::min (chunkSize, count - start);
        double* chunkLeft = left + start;
        double* chunkRight = right + start;
        Pair x[chunkSize], d[chunkSize], a[chunkSize], wet[chunkSize];
        double c[chunkSize];

        for (int i = 0; i < n; ++i)
        {
            // The glide overwrites the stage's derived values on every step, so the kernel must
            // record them here, before the next sample; by the time it runs, they belong to the
            // chunk's last sample.
            c[i] = advanceGlides();
            kernel.recordControls (i);
            x[i] = lanes::pairOf (chunkLeft[i], chunkRight[i]);
            d[i] = dry.process (x[i]);
            a[i] = allpass.process (d[i]);
            s.mixRecord[(size_t) (start + i)] = c[i];
        }

        kernel.process (x, a, wet, n);

        for (int i = 0; i < n; ++i)
        {
            const Pair crossfade (c[i]);
            // At crossfade 0 this is the delayed dry signal alone, at 1 the allpassed dry plus
            // wet.
            const Pair y = d[i] + crossfade * (a[i] - d[i]) + crossfade * wet[i];
            lanes::split (y, chunkLeft[i], chunkRight[i]);
        }
    }

    kernel.storeTo (s);
    dry.storeTo (s.dryLeft, s.dryRight);
    allpass.storeTo (s.allpassLeft, s.allpassRight);
}
} // namespace torvel
