#pragma once

#include "simd/KernelChoice.h"

namespace torvel::lanes
{
/** The converter drive's antialiased residuals over a stretch of stereo
    samples, both channels interleaved (left first, as in a Pair's lanes).
    For each sample i in 1..count, with T the driven tanh residual's
    antiderivative and H the high-frequency residual's,

        out[i - 1] = hfWeight (H (p[i]) - H1) / (p[i] - p[i - 1])
                     + (T (v[i]) - T1) / (v[i] - v[i - 1]) / driveGain + core[i - 1]

    where T1 and H1 are the previous sample's integrals, flushed; where two
    neighbouring arguments lie within 1e-5 of each other, the residual at
    their midpoint stands for the quotient. v[0] and p[0] are the previous
    stretch's last arguments. */
struct DriveResidualStretch
{
    static constexpr int mostSamples = 64;

    double bias, slopeScale, logCoshBias, driveGain, hfWeight;
    const double* v;    // 2 (count + 1) doubles
    const double* p;    // 2 (count + 1) doubles
    const double* core; // 2 count doubles
    double* out;        // 2 count doubles; may be core
    int count;          // at most mostSamples
    double tanhIntegral[2], hfIntegral[2]; // the previous sample's, flushed; the last one's on return
};

/** The residuals computed with the exponential and logarithms written out for
    their ranges (simd/LnCoshLanes.h, ConverterDriveResidualLanes.h), as many
    lanes at once as the instruction set holds. tanh b is taken with the
    kernel's own tanh, so that exact silence stays exactly silent. */
using DriveResidualKernel = void (*) (DriveResidualStretch&) noexcept;

using DriveResidualKernels = KernelChoice<DriveResidualKernel>;

/** The kernel of every instruction set this build carries and this machine
    runs, the widest first; SSE2, x86-64's baseline, is always among them. */
std::vector<DriveResidualKernels> driveResidualKernels();

/** The widest of them, chosen once. */
DriveResidualKernel bestDriveResiduals() noexcept;

DriveResidualKernel sse2DriveResiduals() noexcept;
DriveResidualKernel avx2DriveResiduals() noexcept;
} // namespace torvel::lanes
