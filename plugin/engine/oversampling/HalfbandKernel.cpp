#include "HalfbandKernel.h"

namespace torvel::halfband
{
namespace
{
// The compiler's own processor check: the instructions and the operating
// system's saving of the wide registers.
bool runsAvx2() noexcept
{
    return __builtin_cpu_supports ("avx2");
}
} // namespace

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
