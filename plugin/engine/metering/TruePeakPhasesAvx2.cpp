// The true-peak interpolation four phases to a vector. This file alone is
// compiled with -mavx2 and only runs where the processor reports AVX2
// (TruePeakPhases.cpp); everything in it but the entry points stays local.
#include "TruePeakPhaseLanes.h"
#include "TruePeakPhases.h"

namespace torvel::truepeak
{
namespace
{
struct Avx2Lanes
{
    using V = double __attribute__ ((vector_size (32)));
    static constexpr int width = 4;
    static V broadcast (double x) noexcept { return V { x, x, x, x }; }
};
} // namespace

template <int P, int T>
PhaseMagnitudes<P, T> avx2PhaseMagnitudes() noexcept
{
    return &phaseMagnitudes<Avx2Lanes, P, T>;
}

template PhaseMagnitudes<8, 32> avx2PhaseMagnitudes<8, 32>() noexcept;
template PhaseMagnitudes<4, 12> avx2PhaseMagnitudes<4, 12>() noexcept;
} // namespace torvel::truepeak
