/*
 * Chooses the stage kernels at run time: AVX2 when the processor check allows it, otherwise the
 * SSE2 set.
 */
#include "HalfbandKernel.h"

#include "simd/ProcessorFeatures.h"

namespace torvel::halfband
{
std::vector<const Kernels*> available()
{
    std::vector<const Kernels*> kernels;
    if (runsAvx2())
        kernels.push_back (&avx2Kernels());
    kernels.push_back (&sse2Kernels());
    return kernels;
}

const Kernels& best() noexcept
{
    return runsAvx2() ? avx2Kernels() : sse2Kernels();
}
} // namespace torvel::halfband
