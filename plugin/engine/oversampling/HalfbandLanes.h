#pragma once

// The allpass halfband stages with both polyphase paths of both channels in
// the lanes of a "quad" {left A, left B, right A, right B}: one vector of four
// doubles, or two of two. Included by one source file per instruction set,
// each of which supplies the lane moves (Moves) of its vector width.
//
// All sections of a stage are in flight at once: step k runs section i on
// sample k - i, from the last section to the first, so each section takes the
// output its predecessor made one step earlier. The sections of a step are
// independent and overlap in the pipeline; every lane still gets exactly the
// section formula y = (x - y1) a + x1, sample after sample.

#include "HalfbandKernel.h"

#include <xsimd/xsimd.hpp>

#include <utility>

// Everything here stays local to the including file: the AVX2 file is compiled
// with wider instructions, and no copy of its code may stand in for another's.
namespace torvel::halfband::lanes
{
namespace
{
double flushed (double v) noexcept
{
    return v < 1.0e-30 && v > -1.0e-30 ? 0.0 : v;
}

/** The sections of one stage laid out lane by lane for one call. A lane whose
    path has fewer sections passes the extra one unchanged. */
struct StageLanes
{
    static constexpr int maxSections = AllpassChain::maxSections;

    AllpassHalfband* channels[2];
    bool stereo;
    int sectionsA, sectionsB;
    alignas (32) double a[maxSections][4] {}, x1[maxSections][4] {}, y1[maxSections][4] {}, passes[maxSections][4] {};

    StageLanes (AllpassHalfband& left, AllpassHalfband* right) noexcept
        : channels { &left, right != nullptr ? right : &left },
          stereo (right != nullptr),
          sectionsA (clampedCount (left.pathA.sectionCount)),
          sectionsB (clampedCount (left.pathB.sectionCount))
    {
        for (int i = 0; i < maxSections; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const AllpassChain* paths[2] = { &channels[c]->pathA, &channels[c]->pathB };
                for (int p = 0; p < 2; ++p)
                {
                    const auto lane = 2 * c + p;
                    const auto& section = paths[p]->sections[(size_t) i];
                    const bool used = i < (p == 0 ? sectionsA : sectionsB);
                    a[i][lane] = used ? section.a : 0.0;
                    x1[i][lane] = used ? section.x1 : 0.0;
                    y1[i][lane] = used ? section.y1 : 0.0;
                    passes[i][lane] = used ? 0.0 : 1.0;
                }
            }
    }

    void storeBack() noexcept
    {
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
        {
            AllpassChain* paths[2] = { &channels[c]->pathA, &channels[c]->pathB };
            for (int p = 0; p < 2; ++p)
                for (int i = 0; i < (p == 0 ? sectionsA : sectionsB); ++i)
                {
                    auto& section = paths[p]->sections[(size_t) i];
                    section.x1 = flushed (x1[i][2 * c + p]);
                    section.y1 = flushed (y1[i][2 * c + p]);
                }
        }
    }

    static int clampedCount (int32_t n) noexcept
    {
        return n < 0 ? 0 : (n > maxSections ? maxSections : (int) n);
    }
};

template <typename Moves>
struct Kernel
{
    using V = typename Moves::V;
    using Quad = typename Moves::Quad;
    static constexpr int vectors = Moves::vectors;
    static constexpr int width = 4 / vectors;

    static Quad loadQuad (const double* lanesInOrder) noexcept
    {
        Quad q;
        for (int j = 0; j < vectors; ++j)
            q.v[j] = V::load_aligned (lanesInOrder + j * width);
        return q;
    }

    static void storeQuad (const Quad& q, double* lanesInOrder) noexcept
    {
        for (int j = 0; j < vectors; ++j)
            q.v[j].store_aligned (lanesInOrder + j * width);
    }

    /** Runs N sections skewed over count steps. input (k) gives the quad
        entering section 0 at sample k; output (j, quad) takes sample j's
        result. With Masked, the last section passes the lanes of the path
        that has one section fewer. */
    template <int N, bool Masked, typename Input, typename Output>
    static void runSkewed (StageLanes& st, int count, Input input, Output output) noexcept
    {
        Quad a[N], x1[N], y1[N];
        const Quad pass = loadQuad (st.passes[N - 1]);
        typename V::batch_bool_type passes[vectors];
        for (int j = 0; j < vectors; ++j)
            passes[j] = pass.v[j] != V (0.0);
        for (int i = 0; i < N; ++i)
        {
            a[i] = loadQuad (st.a[i]);
            x1[i] = loadQuad (st.x1[i]);
            y1[i] = loadQuad (st.y1[i]);
        }

        const auto section = [&] (int i, const Quad& x)
        {
            for (int j = 0; j < vectors; ++j)
            {
                auto y = (x.v[j] - y1[i].v[j]) * a[i].v[j] + x1[i].v[j];
                if (Masked && i == N - 1)
                    y = xsimd::select (passes[j], x.v[j], y);
                x1[i].v[j] = x.v[j];
                y1[i].v[j] = y;
            }
        };

        for (int k = 0; k < count + N - 1; ++k)
        {
            if (k >= N - 1 && k < count)
            {
                for (int i = N - 1; i >= 1; --i)
                    section (i, y1[i - 1]);
                section (0, input (k));
            }
            else
            {
                // Filling and draining the pipeline: only sections with a sample.
                for (int i = N - 1; i >= 0; --i)
                    if (k - i >= 0 && k - i < count)
                        section (i, i == 0 ? input (k) : y1[i - 1]);
            }
            if (k >= N - 1)
                output (k - (N - 1), y1[N - 1]);
        }

        for (int i = 0; i < N; ++i)
        {
            storeQuad (x1[i], st.x1[i]);
            storeQuad (y1[i], st.y1[i]);
        }
    }

    template <typename Input, typename Output>
    static void runStage (StageLanes& st, int count, Input input, Output output) noexcept
    {
        const int n = st.sectionsA > st.sectionsB ? st.sectionsA : st.sectionsB;
        const int shorter = st.sectionsA < st.sectionsB ? st.sectionsA : st.sectionsB;
        if (n == 0 || count <= 0)
        {
            for (int k = 0; k < count; ++k)
                output (k, input (k));
            return;
        }

        // The design gives the two paths equal counts or path A one more.
        const bool masked = n != shorter;
        [&]<int... I> (std::integer_sequence<int, I...>)
        {
            ((n == I + 1 ? (masked ? runSkewed<I + 1, true> (st, count, input, output)
                                   : runSkewed<I + 1, false> (st, count, input, output))
                         : void()),
             ...);
        }(std::make_integer_sequence<int, StageLanes::maxSections> {});
        st.storeBack();
    }

    static void up (AllpassHalfband& left, AllpassHalfband* right, const double* inLeft, const double* inRight,
                    double* outLeft, double* outRight, int count) noexcept
    {
        StageLanes st (left, right);
        const double* inR = st.stereo ? inRight : inLeft;
        const bool stereo = st.stereo;
        runStage (st, count,
                  [inLeft, inR] (int k) { return Moves::broadcastPair (inLeft[k], inR[k]); },
                  [outLeft, outRight, stereo] (int j, const Quad& y)
                  { Moves::storePairs (y, outLeft + 2 * j, outRight + 2 * j, stereo); });
    }

    static void down (AllpassHalfband& left, AllpassHalfband* right, const double* inLeft, const double* inRight,
                      double* outLeft, double* outRight, int count) noexcept
    {
        StageLanes st (left, right);
        const double* inR = st.stereo ? inRight : inLeft;
        const bool stereo = st.stereo;
        runStage (st, count,
                  [inLeft, inR] (int k) { return Moves::loadSwappedPairs (inLeft + 2 * k, inR + 2 * k); },
                  [outLeft, outRight, stereo] (int j, const Quad& y)
                  { Moves::storeHalfSums (y, outLeft + j, outRight + j, stereo); });
    }
};
} // namespace
} // namespace torvel::halfband::lanes
