// The preamp's SSE2 build (x86-64's baseline, runs anywhere) and the choice of
// the widest build the processor runs.
#include "PreampKernels.h"
#include "ColourStagePairs.h"
#include "PreampPair.h"

namespace torvel
{
namespace lanes
{
namespace
{
void sse2PreampRun (PreampStage& stage, double* left, double* right, int count) noexcept
{
    stage.runPairsWith<PreampStage::PairKernel> (left, right, count);
}

const PreampStage::PairRun chosen = widestKernel (&avx2Preamp, &sse2Preamp);
} // namespace

PreampStage::PairRun sse2Preamp() noexcept
{
    return &sse2PreampRun;
}

std::vector<PreampKernels> preampKernels()
{
    return kernelChoices (&avx2Preamp, &sse2Preamp);
}

PreampStage::PairRun bestPreamp() noexcept
{
    return chosen;
}
} // namespace lanes

PreampStage::PairRun PreampStage::widestPairRun() noexcept
{
    return lanes::bestPreamp();
}
} // namespace torvel
