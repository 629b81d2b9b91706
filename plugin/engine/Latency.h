#pragma once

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

/** The AD/DA colour section's delay (7 running-rate samples, 8 at a running
    rate of 150 kHz and above) in base-rate samples. */
double addaSectionDelay (int factor, double baseRateHz) noexcept;

/** The colour chain's alignment delay in running-rate samples when oversampled:
    the sum of the stages' dry delays. */
constexpr int chainAlignmentSamples = 18;
} // namespace torvel
