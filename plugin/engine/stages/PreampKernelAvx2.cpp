// The preamp's AVX2 build: its four transformer cores (input and output, left
// and right) in one four-lane vector, the rest as in the baseline build. This
// file alone is compiled with -mavx2 and only runs where the processor reports
// AVX2 (PreampKernels.cpp). The entry point takes every call of the shared
// headers' inline functions into itself (flatten), so that this object emits
// no AVX2 copy of them that baseline code could bind to.
#include "PreampKernels.h"
#include "ColourStagePairs.h"
#include "PreampPair.h"
#include "CoreModelQuad.h"

namespace torvel::lanes
{
namespace
{
[[gnu::flatten]] void avx2PreampRun (PreampStage& stage, double* left, double* right, int count) noexcept
{
    stage.runPairsWith<PreampPair<VectorMaths, QuadCore<xsimd::avx2>>> (left, right, count);
}
} // namespace

PreampStage::PairRun avx2Preamp() noexcept
{
    return &avx2PreampRun;
}
} // namespace torvel::lanes
