#include "AllpassHalfband.h"

#include <algorithm>
#include <utility>

namespace torvel
{
namespace
{
// Skewed evaluation of a run of N consecutive sections: step k runs section i
// on sample k - i, from the last section to the first, so section i takes
// section i - 1's output of the step before. The sections of one step are
// independent, so they overlap in the pipeline instead of waiting on each
// other; the arithmetic per sample is that of AllpassChain::process().
template <int N, typename Section>
void runSkewed (int count, Section section) noexcept
{
    for (int k = 0; k < count + N - 1; ++k)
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
}

double flushed (double v) noexcept
{
    return std::abs (v) < 1.0e-30 ? 0.0 : v;
}

// Runs of at most five sections keep a run's state (two values per section,
// or per pair of sections in lockstep) within the vector registers.
constexpr int sectionsPerRun = 5;

template <int N>
void runSingle (AllpassSection* sections, AllpassHalfband::PathIo io, int count) noexcept
{
    std::array<double, (size_t) N> a {}, x1 {}, y1 {};
    for (size_t i = 0; i < (size_t) N; ++i)
    {
        a[i] = sections[i].a;
        x1[i] = sections[i].x1;
        y1[i] = sections[i].y1;
    }

    runSkewed<N> (count, [&] (int i, int n)
    {
        const auto s = (size_t) i;
        const auto x = i == 0 ? io.input[n * io.inStride] : y1[s - 1];
        const auto y = (x - y1[s]) * a[s] + x1[s];
        x1[s] = x;
        y1[s] = y;
        if (i == N - 1)
            io.output[n * io.outStride] = y;
    });

    for (size_t i = 0; i < (size_t) N; ++i)
    {
        sections[i].x1 = flushed (x1[i]);
        sections[i].y1 = flushed (y1[i]);
    }
}

// Both paths with the same number of sections: the two lanes of a vector
// hold path A and path B, so one instruction does a section of both. (GCC and
// Clang vector extension; the arithmetic per lane is that of process().)
using Lanes = double __attribute__ ((vector_size (16)));

template <int N>
void runLockstep (AllpassSection* sectionsA, AllpassHalfband::PathIo a,
                  AllpassSection* sectionsB, AllpassHalfband::PathIo b, int count) noexcept
{
    std::array<Lanes, (size_t) N> coefficient {}, x1 {}, y1 {};
    for (size_t i = 0; i < (size_t) N; ++i)
    {
        coefficient[i] = Lanes { sectionsA[i].a, sectionsB[i].a };
        x1[i] = Lanes { sectionsA[i].x1, sectionsB[i].x1 };
        y1[i] = Lanes { sectionsA[i].y1, sectionsB[i].y1 };
    }

    runSkewed<N> (count, [&] (int i, int n)
    {
        const auto s = (size_t) i;
        const Lanes x = i == 0 ? Lanes { a.input[n * a.inStride], b.input[n * b.inStride] } : y1[s - 1];
        const Lanes y = (x - y1[s]) * coefficient[s] + x1[s];
        x1[s] = x;
        y1[s] = y;
        if (i == N - 1)
        {
            a.output[n * a.outStride] = y[0];
            b.output[n * b.outStride] = y[1];
        }
    });

    for (size_t i = 0; i < (size_t) N; ++i)
    {
        sectionsA[i].x1 = flushed (x1[i][0]);
        sectionsA[i].y1 = flushed (y1[i][0]);
        sectionsB[i].x1 = flushed (x1[i][1]);
        sectionsB[i].y1 = flushed (y1[i][1]);
    }
}

void copyThrough (AllpassHalfband::PathIo io, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        io.output[n * io.outStride] = io.input[n * io.inStride];
}

// Calls run<1> .. run<sectionsPerRun> for a run of n sections.
template <template <int> typename Run, typename... Args>
void dispatch (int n, Args... args) noexcept
{
    [&]<int... I> (std::integer_sequence<int, I...>)
    {
        ((n == I + 1 ? Run<I + 1>::run (args...) : void()), ...);
    } (std::make_integer_sequence<int, sectionsPerRun> {});
}

template <int N>
struct Lockstep
{
    static void run (AllpassSection* sa, AllpassHalfband::PathIo a, AllpassSection* sb, AllpassHalfband::PathIo b, int count) noexcept
    {
        runLockstep<N> (sa, a, sb, b, count);
    }
};

template <int N>
struct Single
{
    static void run (AllpassSection* s, AllpassHalfband::PathIo io, int count) noexcept { runSingle<N> (s, io, count); }
};
} // namespace

void AllpassHalfband::processPaths (PathIo a, PathIo b, int count) noexcept
{
    // A path without sections passes its input; after its first run a path
    // works in place on what it wrote.
    if (pathA.sectionCount <= 0)
        copyThrough (a, count);
    if (pathB.sectionCount <= 0)
        copyThrough (b, count);

    auto* sa = pathA.sections.data();
    auto* sb = pathB.sections.data();
    auto leftA = std::max (0, pathA.sectionCount);
    auto leftB = std::max (0, pathB.sectionCount);
    while (leftA > 0 || leftB > 0)
    {
        // The sections both paths still have run in lockstep, the rest alone.
        const auto both = std::min ({ leftA, leftB, sectionsPerRun });
        const auto onlyA = both > 0 ? 0 : std::min (leftA, sectionsPerRun);
        const auto onlyB = both > 0 ? 0 : std::min (leftB, sectionsPerRun);
        if (both > 0)
            dispatch<Lockstep> (both, sa, a, sb, b, count);
        if (onlyA > 0)
            dispatch<Single> (onlyA, sa, a, count);
        if (onlyB > 0)
            dispatch<Single> (onlyB, sb, b, count);

        const auto doneA = both + onlyA;
        const auto doneB = both + onlyB;
        if (doneA > 0)
            a = { a.output, a.outStride, a.output, a.outStride };
        if (doneB > 0)
            b = { b.output, b.outStride, b.output, b.outStride };
        sa += doneA;
        sb += doneB;
        leftA -= doneA;
        leftB -= doneB;
    }
}
} // namespace torvel
