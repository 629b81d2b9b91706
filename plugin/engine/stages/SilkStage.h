#pragma once

#include "../dsp/Biquad.h"
#include "ColourStage.h"

#include <array>

namespace torvel
{
/** Colour stage 5: a 12 kHz high shelf of 0 to +6 dB; its wet is the shelf's difference. */
struct SilkStage : ColourStage<SilkStage>
{
    std::array<Biquad, 2> shelves;
    double designedAmount = 0.0;
    double designedGainDb = 0.0;
    double cosW0 = 1.0, sinW0 = 0.0; // of the 12 kHz corner at the stage's rate

    /** The stage's delay in running-rate samples: its dry delay, which keeps
        the untouched signal aligned with the processed one. */
    static constexpr int latencySamples (bool) noexcept { return 0; }

    /** Designs the shelf for amount F (6 F dB) on both channels, keeping state. */
    void designShelf (double amountToDesign) noexcept;

    /** Designs for the current amount and clears the shelf state. */
    void prepareKernel() noexcept;
    void clearKernel() noexcept;
    void applyPendingChange() noexcept;
    /** Redesigns only once the amount moved by more than 1e-4 since the last design. */
    void updateDerived (double smoothedAmount) noexcept;

    double processSample (int channel, double input) noexcept
    {
        return shelves[(size_t) channel].process (input) - input;
    }
};

extern template struct ColourStage<SilkStage>;
} // namespace torvel
