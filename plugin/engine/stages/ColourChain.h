#pragma once

#include "BodyStage.h"
#include "BondStage.h"
#include "EngineSettings.h"
#include "FoundationStage.h"
#include "HaloStage.h"
#include "PreampStage.h"
#include "SilkStage.h"
#include "SpreadStage.h"

namespace torvel
{
/** The seven colour stages, run at the running rate in the user's order.
    Stage ids follow the stage names: 0 body, 1 bond, 2 foundation, 3 spread,
    4 halo, 5 silk, 6 preamp. */
struct ColourChain
{
    static constexpr int numStages = 7;

    BodyStage body;
    BondStage bond;
    FoundationStage foundation;
    SpreadStage spread;
    HaloStage halo;
    SilkStage silk;
    PreampStage preamp;

    /** The chain's delay in running-rate samples: the sum of the stages' own
        delays, whatever their order. */
    static constexpr int latencySamples (bool isOversampled) noexcept
    {
        return BodyStage::latencySamples (isOversampled) + BondStage::latencySamples (isOversampled)
               + FoundationStage::latencySamples (isOversampled) + SpreadStage::latencySamples (isOversampled)
               + HaloStage::latencySamples (isOversampled) + SilkStage::latencySamples (isOversampled)
               + PreampStage::latencySamples (isOversampled);
    }

    /** Hands every stage its controls from settings: amounts clamped to 0..1,
        the bond on the body's route, a foundation route of Side taken as Mid,
        the preamp on the circuit of its selected voice. */
    void setParameters (const EngineSettings& settings) noexcept;

    /** Designs every stage for runningRateHz, clears it and settles it fully on
        or off on the controls it holds. Never allocates. */
    void prepare (double runningRateHz, bool isOversampled) noexcept;

    /** Runs stage id (0..6; anything else does nothing) over count running-rate
        samples in place. */
    void processStage (unsigned id, double* left, double* right, int count) noexcept;

    /** Runs all seven stages, slot 0 first: order[k] is the id of the stage in slot k. */
    void process (const int (&order)[numStages], double* left, double* right, int count) noexcept;
};
} // namespace torvel
