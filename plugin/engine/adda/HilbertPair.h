#pragma once

#include "simd/KernelChoice.h"
#include "simd/Pair.h"

#include <cstddef>
#include <vector>

namespace torvel
{
/** Two chains of six first-order allpasses whose outputs stay about 90 degrees
    apart over the audio band: sqrt(X^2 + Y^2) is the instantaneous amplitude
    of the input, with no ripple on a steady tone. Both chains take the same
    input, so they run side by side in the two lanes of a vector (X in lane 0,
    Y in lane 1), each lane the scalar section formula. */
struct HilbertPair
{
    static constexpr int sections = 6;

    /** Per section, {X, Y}: coefficient, last input and last output. */
    alignas (16) double coefficient[sections][2] {};
    alignas (16) double in[sections][2] {}, out[sections][2] {};

    /** Section coefficients (p - 2 fs) / (p + 2 fs) of the fixed pole sets. */
    void design (double fs) noexcept;
    void clear() noexcept;

    /** Runs x through both chains: the plain form, sample by sample, that
        processFour() is held to. */
    void process (double x, double& realPart, double& quadraturePart) noexcept
    {
        using lanes::Pair;
        Pair a (x);
        for (int i = 0; i < sections; ++i)
        {
            const Pair y = lanes::flushed (Pair::load_aligned (coefficient[i]) * (a - Pair::load_aligned (out[i]))
                                           + Pair::load_aligned (in[i]));
            a.store_aligned (in[i]);
            y.store_aligned (out[i]);
            a = y;
        }
        lanes::split (a, realPart, quadraturePart);
    }

    /** process() for n samples through each of four pairs, pair p taking x[p]
        and giving its {real, quadrature} outputs in xy[p]. It runs two
        sections at a time over the whole block with the four pairs side by
        side, so eight recursions are in flight, each section's state stays
        in registers and the block is read and written once per two
        sections; every value is the one process() gives. */
    static void processFour (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept;

    /** One sample a through Run successive sections of the pairs in the
        lanes of V, each lane the scalar section formula: the body of
        processFour() for every instruction set. */
    template <std::size_t Run, typename V>
    static V sectionsOnce (V a, const V (&c)[Run], V (&last)[Run], V (&previous)[Run]) noexcept
    {
        for (std::size_t s = 0; s < Run; ++s)
        {
            const V y = lanes::flushed (c[s] * (a - previous[s]) + last[s]);
            last[s] = a;
            previous[s] = y;
            a = y;
        }
        return a;
    }

    /** processFour() as written for one instruction set. */
    using FourKernel = void (*) (HilbertPair* const pairs[4], const double* const x[4], lanes::Pair* const xy[4], int n) noexcept;

    using FourKernels = KernelChoice<FourKernel>;

    /** Every processFour() this build carries and this machine runs, the
        widest (the one processFour() takes) first. */
    static std::vector<FourKernels> fourKernels();
};

/** processFour() with two pairs to an AVX2 vector (HilbertPairAvx2.cpp). */
HilbertPair::FourKernel avx2HilbertFour() noexcept;

/** processFour() with one pair to an SSE2 vector, x86-64's baseline. */
HilbertPair::FourKernel sse2HilbertFour() noexcept;
} // namespace torvel
