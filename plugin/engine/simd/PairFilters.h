#pragma once

// The engine's small filters with the two channels in the lanes of a Pair.
// Each is loaded from the two scalar filters it stands for at the start of a
// block and stores its state back at the end, so the scalar records stay the
// state of record; each computes its scalar formula exactly.

#include "Pair.h"
#include "dsp/Biquad.h"
#include "dsp/FirstOrderSection.h"
#include "dsp/HalfSampleAllpass.h"
#include "dsp/ShortDelay.h"

#include <cstddef>

namespace torvel::lanes
{
struct PairBiquad
{
    Pair b0, b1, b2, a1, a2, s1, s2;

    PairBiquad (const Biquad& l, const Biquad& r) noexcept
        : b0 (pairOf (l.b0, r.b0)), b1 (pairOf (l.b1, r.b1)), b2 (pairOf (l.b2, r.b2)),
          a1 (pairOf (l.a1, r.a1)), a2 (pairOf (l.a2, r.a2)), s1 (pairOf (l.s1, r.s1)), s2 (pairOf (l.s2, r.s2))
    {
    }

    Pair process (const Pair& x) noexcept
    {
        const Pair y = b0 * x + s1;
        s1 = flushed (b1 * x - a1 * y + s2);
        s2 = flushed (b2 * x - a2 * y);
        return y;
    }

    void storeTo (Biquad& l, Biquad& r) const noexcept
    {
        split (s1, l.s1, r.s1);
        split (s2, l.s2, r.s2);
    }
};

struct PairFirstOrder
{
    Pair b0, b1, a1, x1, y1;

    PairFirstOrder (const FirstOrderSection& l, const FirstOrderSection& r) noexcept
        : b0 (pairOf (l.b0, r.b0)), b1 (pairOf (l.b1, r.b1)), a1 (pairOf (l.a1, r.a1)),
          x1 (pairOf (l.x1, r.x1)), y1 (pairOf (l.y1, r.y1))
    {
    }

    Pair process (const Pair& x) noexcept
    {
        const Pair y = flushed (b0 * x + b1 * x1 - a1 * y1);
        x1 = flushed (x);
        y1 = y;
        return y;
    }

    void storeTo (FirstOrderSection& l, FirstOrderSection& r) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (y1, l.y1, r.y1);
    }
};

struct PairHalfSampleAllpass
{
    Pair x1, y1;

    PairHalfSampleAllpass (const HalfSampleAllpass& l, const HalfSampleAllpass& r) noexcept
        : x1 (pairOf (l.x1, r.x1)), y1 (pairOf (l.y1, r.y1))
    {
    }

    Pair process (const Pair& x) noexcept
    {
        const Pair y = flushed (x1 + (x - y1) / Pair (3.0));
        x1 = x;
        y1 = y;
        return y;
    }

    void storeTo (HalfSampleAllpass& l, HalfSampleAllpass& r) const noexcept
    {
        split (x1, l.x1, r.x1);
        split (y1, l.y1, r.y1);
    }
};

/** Two short delays of the same length, which advance together. */
template <int Size>
struct PairDelay
{
    alignas (16) double ring[Size][2];
    int writeIndex, delay;

    PairDelay (const ShortDelay<Size>& l, const ShortDelay<Size>& r) noexcept : writeIndex (l.writeIndex), delay (l.delay)
    {
        for (int k = 0; k < Size; ++k)
        {
            ring[k][0] = l.ring[(size_t) k];
            ring[k][1] = r.ring[(size_t) k];
        }
    }

    Pair process (const Pair& x) noexcept
    {
        x.store_aligned (ring[writeIndex]);
        const Pair y = Pair::load_aligned (ring[(writeIndex - delay) & (Size - 1)]);
        writeIndex = (writeIndex + 1) & (Size - 1);
        return y;
    }

    void storeTo (ShortDelay<Size>& l, ShortDelay<Size>& r) const noexcept
    {
        for (int k = 0; k < Size; ++k)
        {
            l.ring[(size_t) k] = ring[k][0];
            r.ring[(size_t) k] = ring[k][1];
        }
        l.writeIndex = r.writeIndex = writeIndex;
    }
};
} // namespace torvel::lanes
