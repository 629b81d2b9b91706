// The ln cosh kernel four lanes wide. This file alone is compiled with -mavx2
// and only runs where the processor reports AVX2 (LnCoshBlock.cpp).
#include "LnCoshBlock.h"
#include "LnCoshLanes.h"

namespace torvel::lanes
{
namespace
{
void avx2Kernel (const double* x, double* out, int count) noexcept
{
    lncosh::run<xsimd::batch<double, xsimd::avx2>> (x, out, count);
}
} // namespace

LnCoshKernel avx2LnCosh() noexcept
{
    return &avx2Kernel;
}
} // namespace torvel::lanes
