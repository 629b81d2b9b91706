#pragma once

#include <vector>

namespace torvel
{
/** The fade of the whole output around a configuration switch (0..1). */
struct ConfigFade
{
    double gain = 1.0;
    double step = 1.0;
    double target = 1.0;
};

/** The bypass crossfade: mix 0 is the processed path, 1 the dry input. */
struct BypassFade
{
    double mix = 0.0;
    double step = 1.0;
    double target = 0.0;
};

/** Ballistics of the two gain-reduction needles, advanced once per sub-block. */
struct NeedleModel
{
    double elopPosition = 0.0;
    double elopVelocity = 0.0;
    double fetHold = 0.0;

    /** Advances by seconds toward the ELOP reduction elop (a damped second-order
        follower) and the FET reduction fet (a peak hold: 5 ms rise, 10 dB/s fall).
        A non-finite input or no time leaves that needle where it is. */
    void advance (double elop, double fet, double seconds) noexcept;

    void reset() noexcept { elopPosition = elopVelocity = fetHold = 0.0; }
};

/** The latency alignment of the processed (wet) and dry paths: four rings with
    one common write index. */
struct LatencyRings
{
    std::vector<double> dryLeft, dryRight, wetLeft, wetRight;
    int writeIndex = 0;
};
} // namespace torvel
