#pragma once

#include "SlamAlignment.h"
#include "simd/Pair.h"

namespace torvel::lanes
{
/** Two SlamAlignments of one design (the two channels of the compressor) in
    the lanes of a Pair: SlamAlignment::process() lane by lane. */
struct PairSlamAlignment
{
    int mode;
    Pair r, x1, x2, y1, d1, d2;

    PairSlamAlignment (const SlamAlignment& l, const SlamAlignment& right) noexcept
        : mode (l.mode), r (l.r), x1 (pairOf (l.x1, right.x1)), x2 (pairOf (l.x2, right.x2)), y1 (pairOf (l.y1, right.y1)),
          d1 (pairOf (l.d1, right.d1)), d2 (pairOf (l.d2, right.d2))
    {
    }

    /** Advances by one input pair; d is what the nonlinearities take. */
    Pair process (const Pair& x, Pair& d) noexcept
    {
        Pair y;
        if (mode == 0)
        {
            d = x1;
            y = flushed (x2 + (x1 - y1) * Pair (SlamAlignment::oneThird));
            y1 = y;
        }
        else
        {
            d = (Pair (1.0) + Pair (2.0) * r) * x1 - r * x - r * x2;
            y = mode == 1 ? (d + d1) * Pair (0.5) : (d + d1 + d2) * Pair (SlamAlignment::oneThird);
            d2 = d1;
            d1 = d;
        }
        x2 = x1;
        x1 = x;
        return y;
    }

    void storeTo (SlamAlignment& l, SlamAlignment& right) const noexcept
    {
        split (x1, l.x1, right.x1);
        split (x2, l.x2, right.x2);
        split (y1, l.y1, right.y1);
        split (d1, l.d1, right.d1);
        split (d2, l.d2, right.d2);
    }
};
} // namespace torvel::lanes
