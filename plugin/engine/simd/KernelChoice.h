#pragma once

#include "ProcessorFeatures.h"

#include <vector>

namespace torvel
{
/** One build of a kernel the engine carries once per instruction set: the set
    it was compiled for and its entry. */
template <typename Kernel>
struct KernelChoice
{
    const char* instructionSet;
    Kernel kernel;
};

/** What a build's entry point (sse2LnCosh, avx2LnCosh, ...) gives. */
template <typename Kernel>
using KernelEntry = Kernel (*)() noexcept;

/** The builds this machine runs, the widest first; SSE2, x86-64's baseline,
    is always among them. The AVX2 entry is only asked where the processor runs
    AVX2. For baseline code only: an AVX2 file that used this would emit a copy
    of it that the linker could keep for the whole program. */
template <typename Kernel>
std::vector<KernelChoice<Kernel>> kernelChoices (KernelEntry<Kernel> avx2, KernelEntry<Kernel> sse2)
{
    std::vector<KernelChoice<Kernel>> kernels;
    if (runsAvx2())
        kernels.push_back ({ "AVX2", avx2() });
    kernels.push_back ({ "SSE2", sse2() });
    return kernels;
}

/** The widest build this machine runs. Ask once, while the library loads, and
    keep the answer: the stages fetch it every block. Baseline code only. */
template <typename Kernel>
Kernel widestKernel (KernelEntry<Kernel> avx2, KernelEntry<Kernel> sse2) noexcept
{
    return runsAvx2() ? avx2() : sse2();
}
} // namespace torvel
