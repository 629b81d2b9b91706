#pragma once

#include "AllpassHalfband.h"

#include <vector>

namespace torvel::halfband
{
/** One 2x stage of both channels over count samples, both polyphase paths of
    both channels in the vector lanes, each lane keeping the section formula of
    AllpassChain::process() exactly; states below 1e-30 are flushed when stored
    back at the end of the call. With right null only the left channel runs
    (inRight and outRight are not touched).

    Upwards: out[2k] = path A (in[k]), out[2k + 1] = path B (in[k]); the output
    must not overlap the input. Downwards, count samples from 2 * count:
    out[k] = 0.5 (path A (in[2k + 1]) + path B (in[2k])); the output may be the
    input (it is written behind the reads). */
using StageKernel = void (*) (AllpassHalfband& left, AllpassHalfband* right, const double* inLeft,
                              const double* inRight, double* outLeft, double* outRight, int count) noexcept;

/** The stage kernels compiled for one instruction set. */
struct Kernels
{
    const char* instructionSet;
    StageKernel up;
    StageKernel down;
};

/** The kernels of every instruction set this build carries and this machine
    runs, the widest first. SSE2, x86-64's baseline, is always among them. */
std::vector<const Kernels*> available();

/** The widest of available(), found once from the processor's own report. */
const Kernels& best() noexcept;

/** The compiled instruction sets (one source file each). */
const Kernels& sse2Kernels() noexcept;
const Kernels& avx2Kernels() noexcept;
} // namespace torvel::halfband
