/*
 * Filters both channels at once on copies of two scalar filters' state, which storeTo() must write
 * back before the scalar filters carry on.
 */
#pragma once

#include "CompensationFilter.h"
#include "simd/Pair.h"

namespace torvel::lanes
{
/** CompensationFilter lane by lane. */
struct PairCompensation
{
    Pair r, u1, u2;

    PairCompensation (const CompensationFilter& left, const CompensationFilter& right) noexcept
        : r (pairOf (left.r, right.r)), u1 (pairOf (left.u1, right.u1)), u2 (pairOf (left.u2, right.u2))
    {
    }

    Pair process (const Pair& u0) noexcept
    {
        const Pair y = (Pair (1.0) + Pair (2.0) * r) * u1 - r * u0 - r * u2;
        // The older tap takes u1 before u1 is overwritten. r never changes here, so storeTo()
        // leaves it out.
        u2 = u1;
        u1 = flushed (u0);
        return y;
    }

    void storeTo (CompensationFilter& left, CompensationFilter& right) const noexcept
    {
        split (u1, left.u1, right.u1);
        split (u2, left.u2, right.u2);
    }
};
} // namespace torvel::lanes
