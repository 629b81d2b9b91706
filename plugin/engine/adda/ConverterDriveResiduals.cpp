// The SSE2 build of the converter drive's residual kernel (x86-64's baseline,
// runs anywhere) and the choice of the widest one the processor runs.
#include "ConverterDriveResidualLanes.h"
#include "ConverterDriveResiduals.h"

namespace torvel::lanes
{
namespace
{
void sse2Kernel (DriveResidualStretch& s) noexcept
{
    drive::run<xsimd::batch<double, xsimd::sse2>> (s);
}

const DriveResidualKernel chosen = widestKernel (&avx2DriveResiduals, &sse2DriveResiduals);
} // namespace

DriveResidualKernel sse2DriveResiduals() noexcept
{
    return &sse2Kernel;
}

std::vector<DriveResidualKernels> driveResidualKernels()
{
    return kernelChoices (&avx2DriveResiduals, &sse2DriveResiduals);
}

DriveResidualKernel bestDriveResiduals() noexcept
{
    return chosen;
}
} // namespace torvel::lanes
