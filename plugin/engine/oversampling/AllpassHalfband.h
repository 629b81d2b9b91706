#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace torvel
{
/** One first-order allpass section, H(z) = (a + z^-1) / (1 + a z^-1), in direct form I. */
struct AllpassSection
{
    double a = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

/** Up to ten first-order allpass sections in series; with none it passes its input. */
struct AllpassChain
{
    static constexpr int maxSections = 10;

    std::array<AllpassSection, maxSections> sections {};
    int32_t sectionCount = 0;

    double process (double x) noexcept
    {
        for (int32_t i = 0; i < sectionCount; ++i)
        {
            auto& s = sections[(size_t) i];
            auto y = (x - s.y1) * s.a + s.x1;
            // A decaying recursion would otherwise end in denormals.
            y = std::abs (y) < 1.0e-30 ? 0.0 : y;
            s.x1 = x;
            s.y1 = y;
            x = y;
        }
        return x;
    }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.x1 = s.y1 = 0.0;
    }
};

/** One 2x stage of one channel and direction: two allpass chains whose outputs
    are the two polyphase branches of an elliptic-type halfband low-pass. The
    block kernels (HalfbandKernel.h) run them; AllpassChain::process() is the
    formula they keep to, sample by sample. */
struct AllpassHalfband
{
    AllpassChain pathA;
    AllpassChain pathB;

    void clear() noexcept
    {
        pathA.clear();
        pathB.clear();
    }
};
} // namespace torvel
