#pragma once

#include "TruePeakPhases.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvel
{
/** Estimates, one sample at a time, the largest magnitude a band-limited signal
    reaches between its samples: a Kaiser-windowed sinc polyphase table
    interpolates the recent samples at Phases positions between two samples, and
    a parabola through the largest result and its neighbours refines it.

    Phase p, tap j of the table sits at t = p + Phases * j - Centre (in units of
    1 / Phases of a sample); SincScale is 1 / Phases and WindowHalfLength the
    Kaiser window's half-length in the same units. design() and detect() never
    allocate, lock or throw. */
template <int Phases, int Taps, double Centre, double SincScale, double WindowHalfLength, double KaiserBeta>
class TruePeakDetector
{
public:
    static_assert (Phases >= 3, "The parabola needs a phase on either side of an interior peak.");
    static constexpr int phases = Phases;
    static constexpr int taps = Taps;

    /** Fills the table and bound, and clears history and position. */
    void design() noexcept;

    /** Clears the history, as if silence had been running forever. */
    void reset() noexcept;

    /** Takes the next sample x and returns the estimated inter-sample peak
        magnitude (>= 0). With a running value r >= 0 that already reaches bound
        times the recent maximum, no larger peak is possible: the interpolation
        is skipped and 0 returned. So is the parabola, and 0 returned, when r
        reaches 1.13 times the largest interpolated phase. A negative r never
        skips. */
    double detect (double x, double r) noexcept;

    std::array<std::array<double, (std::size_t) Taps>, (std::size_t) Phases> table {};
    /** The same taps, tap-major: detect() accumulates the phases side by side
        (each phase's sum still runs in tap order). */
    std::array<std::array<double, (std::size_t) Phases>, (std::size_t) Taps> tapMajor {};
    std::array<double, (std::size_t) (2 * Taps)> history {};
    /** 1.13 x the largest per-phase sum of absolute taps: above the largest gain
        of any phase plus the parabola's overshoot (at most 1/8). */
    double bound = 0.0;
    int32_t position = 0;
    /** The interpolation kernel, the widest this processor runs (design() chooses it). */
    truepeak::PhaseMagnitudes<Phases, Taps> magnitudes = truepeak::sse2PhaseMagnitudes<Phases, Taps>();
};

/** 8 phases x 32 taps: the limiter's detector (one per channel). */
using TruePeakDetector8x = TruePeakDetector<8, 32, 127.5, 0.125, 128.5, 9.0>;

/** 4 phases x 12 taps: the level meter's detector (one per channel). */
using TruePeakDetector4x = TruePeakDetector<4, 12, 23.5, 0.25, 24.5, 8.0>;

extern template class TruePeakDetector<8, 32, 127.5, 0.125, 128.5, 9.0>;
extern template class TruePeakDetector<4, 12, 23.5, 0.25, 24.5, 8.0>;
} // namespace torvel
