#pragma once

#include "DryPathAllpass.h"
#include "StageFrame.h"
#include "dsp/Ramps.h"

#include <cmath>
#include <type_traits>

namespace torvel
{
/** The frame every colour stage runs in, around the stage's own kernel
    (Stage derives from ColourStage<Stage>). The stage provides
    latencySamples (oversampled), its dry delay; prepareKernel ([hfCompensation]),
    which designs for the frame's rate, takes what is pending and clears the
    kernel; changePending(), applyPendingChange(), updateDerived (amount),
    beginSample() and processSample (channel, input[, allpassedDry]), the wet
    sample. Bond, halo and preamp also derive from DryPathAllpass and give
    dryAllpassHz. A stage may also name a PairKernel, made from the stage for
    one block, which gives both channels' wet samples of the Stereo route at
    once: recordControls (i) takes the glide's derived values for sample i of
    a chunk of at most chunkSize, process (x, a, wet, n) runs the chunk (and
    the stage's beginSample() for each sample), and storeTo (stage) hands the
    state back. Each
    stage's source file instantiates its frame, so its kernel is compiled
    into the sample loop. */
template <typename Stage>
struct ColourStage : StageFrame
{
    /** Designs the stage for runningRateHz, clears its state and settles it
        fully on or off on the controls it holds. Never allocates. */
    void prepare (double runningRateHz, bool isOversampled, double hfCompensation) noexcept;

    /** Runs the stage over count running-rate samples in place: the on/off
        crossfade, pending changes applied at crossfade zero with cleared
        state, the amount glide with its derived values, the dry delay, the
        dry-path allpass and the Stereo, Mid or Side route around the kernel. */
    void process (double* left, double* right, int count) noexcept;

    /** The Stereo route of a stage with a PairKernel: the sample loop with both
        channels in the lanes of one vector, dry delay and allpass included,
        around Kernel (the stage's PairKernel, or the same kernel built for a
        wider instruction set). Defined in ColourStagePairs.h, which that
        stage's source files include. */
    template <typename Kernel>
    void runPairsWith (double* left, double* right, int count) noexcept;

private:
    /** The stage's wet sample of one channel; a is the allpassed dry sample. */
    double wetSample (int channel, double x, double a) noexcept
    {
        auto& s = static_cast<Stage&> (*this);
        if constexpr (std::is_base_of_v<DryPathAllpass, Stage>)
            return s.processSample (channel, x, a);
        else
            return s.processSample (channel, x);
    }

    /** Advances the crossfade and the amount glide (with its derived values)
        by one sample, runs the stage's beginSample() and returns the crossfade. */
    double advanceControls() noexcept
    {
        const double c = advanceGlides();
        static_cast<Stage&> (*this).beginSample();
        return c;
    }

    /** advanceControls() without the stage's beginSample(). */
    double advanceGlides() noexcept;

    /** runPairsWith() with the widest kernel the stage has for this
        processor: its widestPairRun() where it gives one, else its PairKernel. */
    void runPairs (double* left, double* right, int count) noexcept;
};

template <typename Stage>
void ColourStage<Stage>::prepare (double runningRateHz, bool isOversampled, double hfCompensation) noexcept
{
    auto& s = static_cast<Stage&> (*this);
    s.prepareFrame (runningRateHz, isOversampled, Stage::latencySamples (isOversampled));
    if constexpr (std::is_base_of_v<DryPathAllpass, Stage>)
        s.prepareDryPath (Stage::dryAllpassHz, runningRateHz);
    if constexpr (requires { s.prepareKernel (hfCompensation); })
        s.prepareKernel (hfCompensation);
    else
        s.prepareKernel();
    s.settle (Stage::amountCounts);
}

template <typename Stage>
void ColourStage<Stage>::process (double* left, double* right, int count) noexcept
{
    auto& s = static_cast<Stage&> (*this);
    constexpr bool hasAllpass = std::is_base_of_v<DryPathAllpass, Stage>;

    const auto target = [&s]
    {
        const bool wanted = s.on && (! Stage::amountCounts || s.amount > 0.0);
        return wanted && ! s.changePending() ? 1.0 : 0.0;
    };

    s.crossfadeTarget = target();
    if (s.crossfade == 0.0 && s.changePending())
    {
        s.applyPendingChange();
        s.amountSmoothed = s.amountTarget = s.amount;
        s.lastAmount = -1.0;
        s.crossfadeTarget = target();
    }

    if (s.crossfade == 0.0 && s.crossfadeTarget == 0.0)
    {
        s.passThroughDry (left, right, count);
        if constexpr (hasAllpass)
            s.runIdle (left, right, count);
        return;
    }

    s.amountTarget = s.amount;
    if constexpr (requires { typename Stage::PairKernel; })
    {
        if (s.route == 0)
        {
            runPairs (left, right, count);
            return;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const double c = advanceControls();
        const double xL = left[i], xR = right[i];
        const double dL = s.dryLeft.process (xL), dR = s.dryRight.process (xR);
        double aL = dL, aR = dR;
        if constexpr (hasAllpass)
        {
            aL = s.allpassLeft.process (dL);
            aR = s.allpassRight.process (dR);
            s.mixRecord[(size_t) i] = c;
        }

        if (s.route == 0)
        {
            left[i] = dL + c * (aL - dL) + c * wetSample (0, xL, aL);
            right[i] = dR + c * (aR - dR) + c * wetSample (1, xR, aR);
        }
        else
        {
            const double sign = s.route == 1 ? 1.0 : -1.0;
            const double w = c * wetSample (0, 0.5 * (xL + sign * xR), 0.5 * (aL + sign * aR));
            left[i] = dL + c * (aL - dL) + w;
            right[i] = dR + c * (aR - dR) + sign * w;
        }
    }
}

template <typename Stage>
inline double ColourStage<Stage>::advanceGlides() noexcept
{
    auto& s = static_cast<Stage&> (*this);
    s.crossfade = rampToward (s.crossfade, s.crossfadeTarget, s.crossfadeStep);

    s.amountSmoothed = s.amountTarget + (s.amountSmoothed - s.amountTarget) * s.amountPole;
    if (std::abs (s.amountSmoothed - s.amountTarget) < 1.0e-12)
        s.amountSmoothed = s.amountTarget;
    if (s.amountSmoothed != s.lastAmount)
    {
        s.lastAmount = s.amountSmoothed;
        s.updateDerived (s.amountSmoothed);
    }
    return s.crossfade;
}
} // namespace torvel
