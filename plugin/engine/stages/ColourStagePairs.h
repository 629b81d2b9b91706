#pragma once

#include "ColourStage.h"
#include "lanes/PairFilters.h"

namespace torvel
{
template <typename Stage>
void ColourStage<Stage>::runPairs (double* left, double* right, int count) noexcept
{
    using lanes::Pair;
    auto& s = static_cast<Stage&> (*this);
    static_assert (std::is_base_of_v<DryPathAllpass, Stage>, "A stage with a PairKernel has a dry-path allpass.");

    typename Stage::PairKernel kernel (s);
    lanes::PairDelay<8> dry (s.dryLeft, s.dryRight);
    lanes::PairBiquad allpass (s.allpassLeft, s.allpassRight);

    for (int i = 0; i < count; ++i)
    {
        const Pair c (advanceControls());
        const Pair x = lanes::pairOf (left[i], right[i]);
        const Pair d = dry.process (x);
        const Pair a = allpass.process (d);
        s.mixRecord[(size_t) i] = lanes::leftOf (c);
        const Pair y = d + c * (a - d) + c * kernel.process (x, a);
        lanes::split (y, left[i], right[i]);
    }

    kernel.storeTo (s);
    dry.storeTo (s.dryLeft, s.dryRight);
    allpass.storeTo (s.allpassLeft, s.allpassRight);
}
} // namespace torvel
