#pragma once

#include "simd/KernelChoice.h"

namespace torvel::truepeak
{
/** The true-peak detector's interpolation: for each of P phases, the
    magnitude of the sum over its T taps times the recent samples. tapMajor
    holds T rows of P taps, recent the T samples oldest first, magnitudes
    receives P values. Every kernel sums each phase in the same order (even
    and odd taps apart, newest sample first, then the two sums added), so all
    give the same bits; they differ in how many phases share one vector. */
template <int P, int T>
using PhaseMagnitudes = void (*) (const double* tapMajor, const double* recent, double* magnitudes) noexcept;

template <int P, int T>
using PhaseKernel = KernelChoice<PhaseMagnitudes<P, T>>;

/** Two phases to an SSE2 vector: x86-64's baseline, runs anywhere. */
template <int P, int T>
PhaseMagnitudes<P, T> sse2PhaseMagnitudes() noexcept;

/** Four phases to an AVX2 vector: only where the processor runs AVX2. */
template <int P, int T>
PhaseMagnitudes<P, T> avx2PhaseMagnitudes() noexcept;

/** The widest kernel this machine runs, chosen once. */
template <int P, int T>
PhaseMagnitudes<P, T> bestPhaseMagnitudes() noexcept;

/** Every kernel this build carries and this machine runs, the widest first. */
template <int P, int T>
std::vector<PhaseKernel<P, T>> phaseKernels();
} // namespace torvel::truepeak
