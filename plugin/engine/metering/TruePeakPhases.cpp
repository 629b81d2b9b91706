// The SSE2 true-peak interpolation (x86-64's baseline) and the choice of the
// widest kernel the processor runs.
#include "TruePeakPhases.h"

#include "TruePeakPhaseLanes.h"

namespace torvel::truepeak
{
namespace
{
struct Sse2Lanes
{
    using V = double __attribute__ ((vector_size (16)));
    static constexpr int width = 2;
    static V broadcast (double x) noexcept { return V { x, x }; }
};
} // namespace

// A detector's magnitudes member starts out with this kernel, so the pointer is callable even
// before design() picks another.
template <int P, int T>
PhaseMagnitudes<P, T> sse2PhaseMagnitudes() noexcept
{
    return &phaseMagnitudes<Sse2Lanes, P, T>;
}

namespace
{
// Both arguments are getters, not yet called here, so the choice can be made before any code of
// the AVX2 file runs.
template <int P, int T>
const PhaseMagnitudes<P, T> chosen = widestKernel (&avx2PhaseMagnitudes<P, T>, &sse2PhaseMagnitudes<P, T>);
} // namespace

template <int P, int T>
PhaseMagnitudes<P, T> bestPhaseMagnitudes() noexcept
{
    return chosen<P, T>;
}

template <int P, int T>
std::vector<PhaseKernel<P, T>> phaseKernels()
{
    return kernelChoices (&avx2PhaseMagnitudes<P, T>, &sse2PhaseMagnitudes<P, T>);
}

#define TORVEL_TRUE_PEAK_SHAPE(P, T)                                       \
    template PhaseMagnitudes<P, T> sse2PhaseMagnitudes<P, T>() noexcept;   \
    template PhaseMagnitudes<P, T> bestPhaseMagnitudes<P, T>() noexcept;   \
    template std::vector<PhaseKernel<P, T>> phaseKernels<P, T>();
// The templates are defined only in this file, so each detector shape needs a line here and its
// instantiation in the AVX2 file, or linking fails.
TORVEL_TRUE_PEAK_SHAPE (8, 32)
TORVEL_TRUE_PEAK_SHAPE (4, 12)
#undef TORVEL_TRUE_PEAK_SHAPE
} // namespace torvel::truepeak
