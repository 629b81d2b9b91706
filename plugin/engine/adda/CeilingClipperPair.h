#pragma once

#include "CeilingClipper.h"
#include "KneeClipPair.h"
#include "simd/PairFilters.h"

#include <cmath>

namespace torvel::lanes
{
/** CeilingClipper::processChannelByChannel() for both channels at once, the
    left in lane 0 and the right in lane 1, giving its bits: the ceiling glides
    once for both, and its inverse is taken again only when it moved. Loaded
    for one block; storeTo() hands the state back. */
struct PairCeilingClipper
{
    const PairKneeClip curve;
    PairKneeClipFirstOrder clip;
    PairHalfSampleAllpass allpass;
    double ceiling, target, pole;

    explicit PairCeilingClipper (const CeilingClipper& c) noexcept
        : curve (c.knee), clip (c.clipLeft, c.clipRight), allpass (c.allpassLeft, c.allpassRight),
          ceiling (c.currentCeiling), target (c.targetCeiling), pole (c.pole)
    {
    }

    void process (double* left, double* right, int count) noexcept
    {
        double inverse = 1.0 / ceiling, inverseOf = ceiling;
        for (int i = 0; i < count; ++i)
        {
            ceiling = target + (ceiling - target) * pole;
            if (std::abs (ceiling - target) < 1.0e-12)
                ceiling = target;
            if (ceiling != inverseOf)
            {
                inverseOf = ceiling;
                inverse = 1.0 / ceiling;
            }

            const Pair x = pairOf (left[i], right[i]);
            const Pair y = clip.process (x * Pair (inverse), curve) * Pair (ceiling) + allpass.process (x);
            split (y, left[i], right[i]);
        }
    }

    void storeTo (CeilingClipper& c) const noexcept
    {
        clip.storeTo (c.clipLeft, c.clipRight, curve);
        allpass.storeTo (c.allpassLeft, c.allpassRight);
        c.currentCeiling = ceiling;
    }
};
} // namespace torvel::lanes
