#pragma once

#include "ProcessingConfig.h"
#include "output/TruePeakLimiter.h"
#include "oversampling/FirOversampler.h"

namespace torvel
{
/** Index 0..3 of an oversampling factor 1, 2, 4 or 8. */
int factorIndex (int factor) noexcept;

/** The delay through a resampler, up and down together, in base-rate samples:
    measured as the centroid of an impulse response for the minimum-phase one,
    exact for the linear-phase one. Allocates (a temporary resampler). */
double measureOversamplerLatency (int factor, bool linearPhase);

/** The number of running-rate samples i in 0 .. factor - 1 that brings
    latency + i / factor closest to a whole number; the first minimum wins. */
int alignmentSteps (double latency, int factor) noexcept;

/** The AD/DA colour section's delay in base-rate samples at a factor and base rate. */
double addaSectionDelay (int factor, double baseRateHz) noexcept;

/** The latency of every configuration at one base rate, in base-rate samples,
    summed from the delays the stages report: the resamplers' (measured for the
    minimum-phase one), the colour chain's and the AD/DA section's, rounded to
    whole samples by the sub-sample alignment before downsampling, and the
    TRUE PEAK limiter's look-ahead where it runs. */
class EngineLatency
{
public:
    /** Reads the look-ahead from limiter, which must outlive this. */
    explicit EngineLatency (const TruePeakLimiter& limiter) noexcept : lookAheadSource (limiter) {}

    /** Measures the minimum-phase resampler and takes the linear-phase one's
        delays from the prepared fir, for baseRateHz. Allocates. */
    void prepare (double baseRateHz, const FirOversampler& fir);

    /** The latency of configuration c. */
    int current (const ProcessingConfig& c) const noexcept;

    /** The largest latency any configuration can have: what latency lock reports. */
    int locked() const noexcept;

    /** The running-rate samples (0 to 31) that bring c's processed path to a
        whole number of base-rate samples before downsampling; 0 at factor 1. */
    int fractionAlignment (const ProcessingConfig& c) const noexcept;

private:
    int core (int factor, bool linearPhase, bool adda) const noexcept;

    const TruePeakLimiter& lookAheadSource;
    double baseRate = 48000.0;
    /** Resampler delay, up and down, by [linear phase][factor index]. */
    double oversamplerLatency[2][4] {};
};
} // namespace torvel
