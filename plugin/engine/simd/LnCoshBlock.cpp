// The SSE2 ln cosh kernel (x86-64's baseline, runs anywhere) and the choice
// of the widest one the processor runs.
#include "LnCoshBlock.h"
#include "LnCoshLanes.h"

namespace torvel::lanes
{
namespace
{
void sse2Kernel (const double* x, double* out, int count) noexcept
{
    lncosh::run<xsimd::batch<double, xsimd::sse2>> (x, out, count);
}

const LnCoshKernel chosen = widestKernel (&avx2LnCosh, &sse2LnCosh);
} // namespace

LnCoshKernel sse2LnCosh() noexcept
{
    return &sse2Kernel;
}

std::vector<LnCoshKernels> lnCoshKernels()
{
    return kernelChoices (&avx2LnCosh, &sse2LnCosh);
}

LnCoshKernel bestLnCosh() noexcept
{
    return chosen;
}
} // namespace torvel::lanes
