#pragma once

#include "LinearFade.h"

#include <vector>

namespace torvel
{
/** The end of every sub-block, at the base rate: the processed and the dry
    path each pass a delay ring (four rings, one common write index) so both
    arrive as late as the latency the host was told; the bypass crossfade mixes
    them and the configuration fade scales the whole output. */
struct OutputAlignment
{
    std::vector<double> dryLeft, dryRight, wetLeft, wetRight;
    int writeIndex = 0;
    LinearFade configFade { 1.0, 1.0, 1.0 }; // the whole output's gain around a configuration switch
    LinearFade bypassFade;                   // 0 the processed path, 1 the dry input

    /** Sizes the rings to ringLength zeros and sets the fades' steps for
        baseRateHz: 8 ms around a configuration switch, 20 ms for bypass.
        Allocates. */
    void prepare (double baseRateHz, int ringLength);

    /** Zeroes the rings and the write index; both fades at rest, the bypass
        fully on when bypassed. */
    void reset (bool bypassed) noexcept;

    /** Zeroes the processed path's rings, so it restarts from silence. */
    void clearProcessed() noexcept;

    /** Takes n processed samples from left and right and the dry input,
        delays them by wetDelay and dryDelay (each below the ring length),
        crossfades toward the dry path while bypassed and applies the
        configuration fade; the result replaces left and right. A mix that is
        not finite becomes 0. */
    void process (double* left, double* right, const double* dryInputLeft, const double* dryInputRight, int n,
                  int wetDelay, int dryDelay, bool bypassed) noexcept;
};
} // namespace torvel
