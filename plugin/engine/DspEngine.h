#pragma once

#include "BlockLoopState.h"
#include "EngineSettings.h"
#include "ProcessingConfig.h"
#include "adda/BassShelf.h"
#include "adda/CeilingClipper.h"
#include "adda/ConverterDrive.h"
#include "adda/SlamCompressor.h"
#include "adda/SoftSaturation.h"
#include "adda/WidthMonoStage.h"
#include "dsp/Biquad.h"
#include "dsp/DelayLines.h"
#include "dsp/Ramps.h"
#include "metering/LevelMeter.h"
#include "metering/MeterReadings.h"
#include "output/Ditherer.h"
#include "output/TruePeakLimiter.h"
#include "oversampling/FirOversampler.h"
#include "oversampling/IirOversampler.h"
#include "stages/BodyStage.h"
#include "stages/BondStage.h"
#include "stages/FoundationStage.h"
#include "stages/HaloStage.h"
#include "stages/PreampStage.h"
#include "stages/SilkStage.h"
#include "stages/SpreadStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace torvel
{
/** The one plain record of all signal-processing state, held by value in the
    processor. Everything the audio thread touches is sized by prepareForRate;
    afterwards nothing here allocates or locks. */
struct DspEngine
{
    static constexpr int maxSubBlock = 256;   // base-rate samples per sub-block
    static constexpr int maxFactor = 8;
    static constexpr int maxRunningBlock = maxSubBlock * maxFactor;
    static constexpr int latencyRingMargin = 266;

    double sampleRate = 48000.0;
    EngineSettings settings;
    ProcessingConfig config;         // in force
    ProcessingConfig pendingConfig;  // asked for by the parameters

    IirOversampler iir;
    FirOversampler fir;

    // Colour stages by id: 0 body, 1 bond, 2 foundation, 3 spread, 4 halo, 5 silk, 6 preamp.
    BodyStage body;
    BondStage bond;
    FoundationStage foundation;
    SpreadStage spread;
    HaloStage halo;
    SilkStage silk;
    PreampStage preamp;

    BassShelf bassShelf;
    WidthMonoStage widthMono;
    ConverterDrive converterDrive;
    SoftSaturation softSaturation;
    SlamCompressor slam;
    CeilingClipper clipper;
    TruePeakLimiter limiter;
    Ditherer ditherer;
    LevelMeter inputMeter, outputMeter;
    MeterReadings meters;

    SmoothedGain trimGain, blendGain, addaInputGain; // at the running rate

    // Block-loop state.
    SmoothedGain inputGain;          // at the base rate
    ConfigFade configFade;
    BypassFade bypassFade;
    NeedleModel needleModel;
    std::vector<double> inputLeft, inputRight;     // sanitised input, before the input gain
    std::vector<double> blockLeft, blockRight;     // after the input gain; later the output
    std::vector<double> blendDryLeft, blendDryRight; // running-rate dry side of the blend
    LatencyRings latencyRings;

    std::array<AlignmentDelay, 2> chainAlign;     // the colour chain's delay, for the dry copy
    std::array<AlignmentDelay, 2> fractionAlign;  // sub-sample alignment before downsampling
    /** Copies of the bond, halo and preamp dry-path allpasses, per channel:
        [channel * 3 + 0] bond, [+ 1] halo, [+ 2] preamp. */
    std::array<Biquad, 6> dryAllpass;

    /** Resampler delay (up and down) in base-rate samples, by [linear phase][factor index]. */
    double oversamplerLatency[2][4] {};
    int32_t lockDelay = 0;      // extra delay of the processed path under latency lock
    int32_t outputLatency = 0;  // the latency the dry path matches, for config
    double hfCompensation = 0.0; // three-tap compensation coefficient for the running rate

    //==============================================================================
    /** Designs and sizes everything for a base rate fs, decides the configuration
        from settings, clears every state and settles every fade. Allocates. */
    void prepareForRate (double fs);

    /** Coefficients, delays and cleared state of every stage for the running
        rate of config; distributes settings and settles every stage fully on or
        off. Never allocates: also runs on the audio thread. */
    void prepare() noexcept;

    /** Copies settings into the stage records, with clamps and unit conversions. */
    void updateParameters() noexcept;

    /** Runs colour stage id (0..6; anything else does nothing) over count
        running-rate samples in place. */
    void processStage (unsigned id, double* left, double* right, int count) noexcept;

    //==============================================================================
    /** Latency in base-rate samples of a configuration at the current rate. */
    int currentLatency (const ProcessingConfig&) const noexcept;

    /** The largest latency any configuration can report at the current rate. */
    int lockedLatency() const noexcept;

    /** What the host is told for a configuration: locked or current. */
    int reportedLatency (const ProcessingConfig& c) const noexcept
    {
        return c.latencyLock ? lockedLatency() : currentLatency (c);
    }

    /** Applies config: resampler stages, cleared state, prepared stages,
        lock delay, silent processed path. */
    void reconfigure() noexcept;

    /** Silences a sub-block whose output went non-finite, clears every state
        that could hold the bad value and fades the output back in. */
    void recoverFromNonFinite (double* left, double* right, int n) noexcept;

    //==============================================================================
    /** A host sample as the engine takes it: non-finite becomes 0, the rest is
        clamped to +-64. */
    static double conditionInput (double x) noexcept
    {
        return std::isfinite (x) ? std::clamp (x, -64.0, 64.0) : 0.0;
    }

    /** Processes one sub-block of n <= maxSubBlock samples: reads inputLeft and
        inputRight, leaves the output in blockLeft and blockRight. */
    void processSubBlock (int n) noexcept;

private:
    int coreLatency (int factor, bool linearPhase, bool adda) const noexcept;
    int fractionAlignmentDelay() const noexcept;
    void applyConfigurationTransition() noexcept;
    void runColourChain (double* wetLeft, double* wetRight, int count) noexcept;
    void matchDryCopy (int count) noexcept;
    void runAddaSection (double* wetLeft, double* wetRight, int count, double& elopNeedleInput, double& fetNeedleInput) noexcept;
    void finishSubBlock (double* wetLeft, double* wetRight, int n) noexcept;
    void alignToLatency (int n) noexcept;
    void clearProcessedRings() noexcept;
};
} // namespace torvel
