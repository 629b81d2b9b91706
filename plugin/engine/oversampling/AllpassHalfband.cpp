#include "AllpassHalfband.h"

#include <algorithm>

namespace torvel
{
namespace
{
// Skewed evaluation of a run of N consecutive sections of one chain: step k
// runs section i on sample k - i, from the last section to the first, so
// section i takes section i - 1's output of the step before. The sections of
// one step are independent, so they overlap in the pipeline instead of waiting
// on each other; the arithmetic per sample is that of AllpassChain::process().
template <int N>
struct SkewedRun
{
    AllpassSection* sections;
    AllpassHalfband::PathIo io;
    std::array<double, (size_t) N> a {}, x1 {}, y1 {};

    SkewedRun (AllpassSection* first, AllpassHalfband::PathIo pathIo) noexcept : sections (first), io (pathIo)
    {
        for (size_t i = 0; i < (size_t) N; ++i)
        {
            a[i] = sections[i].a;
            x1[i] = sections[i].x1;
            y1[i] = sections[i].y1;
        }
    }

    void section (int i, int n) noexcept
    {
        const auto x = i == 0 ? io.input[n * io.inStride] : y1[(size_t) i - 1];
        const auto y = (x - y1[(size_t) i]) * a[(size_t) i] + x1[(size_t) i];
        x1[(size_t) i] = x;
        y1[(size_t) i] = y;
        if (i == N - 1)
            io.output[n * io.outStride] = y;
    }

    void step (int k, int count) noexcept
    {
        if (k >= N - 1 && k < count)
        {
            for (int i = N - 1; i >= 0; --i)
                section (i, k - i);
        }
        else
        {
            for (int i = N - 1; i >= 0; --i)
                if (k - i >= 0 && k - i < count)
                    section (i, k - i);
        }
    }

    void store() noexcept
    {
        for (size_t i = 0; i < (size_t) N; ++i)
        {
            sections[i].x1 = std::abs (x1[i]) < 1.0e-30 ? 0.0 : x1[i];
            sections[i].y1 = std::abs (y1[i]) < 1.0e-30 ? 0.0 : y1[i];
        }
    }
};

// With fewer sections than its partner a path has nothing to do in a run
// (or passes its input through, when it has none at all).
template <>
struct SkewedRun<0>
{
    SkewedRun (AllpassSection*, AllpassHalfband::PathIo) noexcept {}
    void step (int, int) noexcept {}
    void store() noexcept {}
};

// Runs of at most three sections per path keep both paths' state in registers.
constexpr int sectionsPerRun = 3;

template <int NA, int NB>
void runPair (AllpassSection* sectionsA, AllpassHalfband::PathIo a,
              AllpassSection* sectionsB, AllpassHalfband::PathIo b, int count) noexcept
{
    SkewedRun<NA> runA (sectionsA, a);
    SkewedRun<NB> runB (sectionsB, b);
    for (int k = 0; k < count + std::max (NA, NB) - 1; ++k)
    {
        runA.step (k, count);
        runB.step (k, count);
    }
    runA.store();
    runB.store();
}

template <int NA>
void runPairWith (int nb, AllpassSection* sa, AllpassHalfband::PathIo a, AllpassSection* sb, AllpassHalfband::PathIo b, int count) noexcept
{
    switch (nb)
    {
        case 0: runPair<NA, 0> (sa, a, sb, b, count); return;
        case 1: runPair<NA, 1> (sa, a, sb, b, count); return;
        case 2: runPair<NA, 2> (sa, a, sb, b, count); return;
        default: runPair<NA, 3> (sa, a, sb, b, count); return;
    }
}

void copyThrough (AllpassHalfband::PathIo io, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        io.output[n * io.outStride] = io.input[n * io.inStride];
}
} // namespace

void AllpassHalfband::processPaths (PathIo a, PathIo b, int count) noexcept
{
    // A path without sections passes its input; after the first run every
    // path works in place on what it wrote.
    if (pathA.sectionCount <= 0)
        copyThrough (a, count);
    if (pathB.sectionCount <= 0)
        copyThrough (b, count);

    const auto longest = std::max (pathA.sectionCount, pathB.sectionCount);
    for (int first = 0; first < longest; first += sectionsPerRun)
    {
        const auto na = std::clamp (pathA.sectionCount - first, 0, sectionsPerRun);
        const auto nb = std::clamp (pathB.sectionCount - first, 0, sectionsPerRun);
        auto* sa = pathA.sections.data() + std::min (first, AllpassChain::maxSections - 1);
        auto* sb = pathB.sections.data() + std::min (first, AllpassChain::maxSections - 1);
        switch (na)
        {
            case 0: runPairWith<0> (nb, sa, a, sb, b, count); break;
            case 1: runPairWith<1> (nb, sa, a, sb, b, count); break;
            case 2: runPairWith<2> (nb, sa, a, sb, b, count); break;
            default: runPairWith<3> (nb, sa, a, sb, b, count); break;
        }
        if (na > 0)
            a.input = a.output, a.inStride = a.outStride;
        if (nb > 0)
            b.input = b.output, b.inStride = b.outStride;
    }
}
} // namespace torvel
