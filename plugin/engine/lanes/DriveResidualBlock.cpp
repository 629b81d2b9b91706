// The SSE2 build of the converter drive's residual kernel (x86-64's baseline,
// runs anywhere) and the choice of the widest one the processor runs.
#include "DriveResidualBlock.h"
#include "DriveResiduals.h"
#include "ProcessorFeatures.h"

namespace torvel::lanes
{
namespace
{
void sse2Kernel (DriveResidualStretch& s) noexcept
{
    drive::run<xsimd::batch<double, xsimd::sse2>> (s);
}

const DriveResidualKernel chosen = runsAvx2() ? avx2DriveResiduals() : sse2DriveResiduals();
} // namespace

DriveResidualKernel sse2DriveResiduals() noexcept
{
    return &sse2Kernel;
}

std::vector<DriveResidualKernels> driveResidualKernels()
{
    std::vector<DriveResidualKernels> kernels;
    if (runsAvx2())
        kernels.push_back ({ "AVX2", avx2DriveResiduals() });
    kernels.push_back ({ "SSE2", sse2DriveResiduals() });
    return kernels;
}

DriveResidualKernel bestDriveResiduals() noexcept
{
    return chosen;
}
} // namespace torvel::lanes
