#pragma once

namespace torvel
{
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
} // namespace torvel
