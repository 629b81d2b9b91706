#pragma once

// The engine's inside, for tests and benchmarks only: its settings copy, its
// parts and the block loop's state, to look at them and to inject faults.
// Production code reaches the engine through its public surface alone.
#include "DspEngine.h"

namespace torvel
{
struct DspEngineTestAccess
{
    /** The engine's own settings copy: changing it distributes on the next
        sub-block without asking for another configuration. */
    static EngineSettings& settings (DspEngine& e) { return e.settings; }
    static const ProcessingConfig& requestedConfiguration (const DspEngine& e) { return e.pendingConfig; }
    static double sampleRate (const DspEngine& e) { return e.sampleRate; }

    /** Re-prepares every stage for the configuration in force, as a reconfiguration does. */
    static void prepare (DspEngine& e) { e.prepare(); }
    static void updateParameters (DspEngine& e) { e.updateParameters(); }

    static ColourChain& chain (DspEngine& e) { return e.chain; }
    static DryBlend& dryBlend (DspEngine& e) { return e.dryBlend; }
    static BassShelf& bassShelf (DspEngine& e) { return e.bassShelf; }
    static AddaColourSection& adda (DspEngine& e) { return e.adda; }
    static TruePeakLimiter& limiter (DspEngine& e) { return e.limiter; }
    static LevelMeter& inputMeter (DspEngine& e) { return e.inputMeter; }
    static LevelMeter& outputMeter (DspEngine& e) { return e.outputMeter; }
    static MeterReadings& readings (DspEngine& e) { return e.meters; }
    static SmoothedGain& inputGain (DspEngine& e) { return e.inputGain; }
    static OutputAlignment& output (DspEngine& e) { return e.output; }
    static const std::array<AlignmentDelay, 2>& fractionAlign (const DspEngine& e) { return e.fractionAlign; }
    static int lockDelay (const DspEngine& e) { return e.lockDelay; }
};
} // namespace torvel
