#pragma once

#include "simd/KernelChoice.h"
#include "PreampStage.h"

namespace torvel::lanes
{
/** The preamp's Stereo route (ColourStage's pair loop around PreampPair),
    built once per instruction set: SSE2 with the four transformer cores as
    two Pair cores, AVX2 with them in one four-lane vector. Every build gives
    the same bits. */
using PreampKernels = KernelChoice<PreampStage::PairRun>;

/** The build of every instruction set this program carries and this machine
    runs, the widest first; SSE2, x86-64's baseline, is always among them. */
std::vector<PreampKernels> preampKernels();

/** The widest of them, chosen once. */
PreampStage::PairRun bestPreamp() noexcept;

PreampStage::PairRun sse2Preamp() noexcept;
PreampStage::PairRun avx2Preamp() noexcept;
} // namespace torvel::lanes
