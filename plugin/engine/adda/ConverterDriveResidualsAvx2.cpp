// The converter drive's residual kernel four lanes wide: two stereo samples
// at once. This file alone is compiled with -mavx2 and only runs where the
// processor reports AVX2 (ConverterDriveResiduals.cpp). The entry point takes
// every call of the shared headers' inline functions into itself (flatten), so
// that this object emits no AVX2 copy of them that baseline code could bind to.
#include "ConverterDriveResidualLanes.h"
#include "ConverterDriveResiduals.h"

namespace torvel::lanes
{
namespace
{
[[gnu::flatten]] void avx2Kernel (DriveResidualStretch& s) noexcept
{
    drive::run<xsimd::batch<double, xsimd::avx2>> (s);
}
} // namespace

DriveResidualKernel avx2DriveResiduals() noexcept
{
    return &avx2Kernel;
}
} // namespace torvel::lanes
