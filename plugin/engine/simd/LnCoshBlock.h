#pragma once

#include "KernelChoice.h"

namespace torvel::lanes
{
/** ln cosh x over count doubles, |x| + ln (1 + e^(-2|x|)) - ln 2 with the
    exponential and logarithm written out for their range (LnCoshLanes.h), as
    many lanes at once as the instruction set holds; out may be x. The
    antialiased curves' costly part, run over a stretch of samples at once. */
using LnCoshKernel = void (*) (const double* x, double* out, int count) noexcept;

using LnCoshKernels = KernelChoice<LnCoshKernel>;

/** The kernel of every instruction set this build carries and this machine
    runs, the widest first; SSE2, x86-64's baseline, is always among them. */
std::vector<LnCoshKernels> lnCoshKernels();

/** The widest of them, chosen once. */
LnCoshKernel bestLnCosh() noexcept;

LnCoshKernel sse2LnCosh() noexcept;
LnCoshKernel avx2LnCosh() noexcept;
} // namespace torvel::lanes
