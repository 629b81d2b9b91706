#pragma once

#include "EngineLatency.h"
#include "EngineSettings.h"
#include "ProcessingConfig.h"
#include "adda/AddaColourSection.h"
#include "adda/BassShelf.h"
#include "dsp/Ramps.h"
#include "dsp/ShortDelay.h"
#include "metering/LevelMeter.h"
#include "metering/MeterReadings.h"
#include "metering/MeterView.h"
#include "metering/NeedleModel.h"
#include "output/Ditherer.h"
#include "output/OutputAlignment.h"
#include "output/TruePeakLimiter.h"
#include "oversampling/FirOversampler.h"
#include "oversampling/IirOversampler.h"
#include "stages/ColourChain.h"
#include "stages/DryBlend.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace torvel
{
/** The whole signal path of the plug-in, in double precision. The processor
    hands it a settings snapshot once per host block and runs it over
    sub-blocks of at most maxSubBlock samples; the editor reads what it
    publishes through a MeterView. Everything the audio thread touches is
    sized by prepareForRate; afterwards nothing here allocates or locks.

    Structural changes (factor, AD/DA, limiter mode, latency lock, linear
    phase) never switch mid-signal: the output fades to silence over 8 ms, the
    engine reconfigures at the bottom of the fade and fades back in over 8 ms
    once the restarted processed path delivers its first sample. */
class DspEngine
{
public:
    static constexpr int maxSubBlock = 256; // base-rate samples per call of process
    static constexpr int maxFactor = 8;
    static constexpr int maxRunningBlock = maxSubBlock * maxFactor;

    DspEngine() noexcept = default;
    DspEngine (const DspEngine&) = delete;
    DspEngine& operator= (const DspEngine&) = delete;

    /** Takes the parameter snapshot for the following calls and the
        configuration it asks for at the current rate. */
    void setSettings (const EngineSettings& newSettings) noexcept;

    /** Designs and sizes everything for a base rate, settles the configuration
        the settings ask for, clears every state and settles every fade.
        Allocates: call it while no block is being processed. */
    void prepareForRate (double sampleRateHz);

    /** Processes n <= maxSubBlock base-rate samples in place. The input is
        taken as the engine takes any host sample: non-finite becomes 0, the
        rest is clamped to +-64. Never allocates, locks or throws. */
    void process (double* left, double* right, int n) noexcept;

    //==============================================================================
    /** Latency in base-rate samples of a configuration at the current rate. */
    int currentLatency (const ProcessingConfig& c) const noexcept { return latency.current (c); }

    /** The largest latency any configuration can have at the current rate. */
    int lockedLatency() const noexcept { return latency.locked(); }

    /** What the host is told for the configuration in force: locked or current. */
    int reportedLatency() const noexcept { return config.latencyLock ? lockedLatency() : currentLatency (config); }

    /** The configuration settings ask for at the current rate. */
    ProcessingConfig configurationFor (const EngineSettings& s) const noexcept
    {
        return ProcessingConfig::fromSettings (s, sampleRate);
    }

    /** The configuration in force. */
    const ProcessingConfig& configuration() const noexcept { return config; }

    /** The meters and readings the audio thread publishes. */
    MeterView meterView() noexcept { return { inputMeter, outputMeter, meters, factorInForce }; }

private:
    friend struct DspEngineTestAccess;

    static constexpr int latencyRingMargin = 266;

    double sampleRate = 48000.0;
    EngineSettings settings;
    ProcessingConfig config;         // in force
    ProcessingConfig pendingConfig;  // asked for by the settings

    IirOversampler iir;
    FirOversampler fir;
    ColourChain chain;
    DryBlend dryBlend;
    BassShelf bassShelf;
    AddaColourSection adda;
    TruePeakLimiter limiter;
    Ditherer ditherer;
    LevelMeter inputMeter, outputMeter;
    MeterReadings meters;
    std::atomic<int> factorInForce { 1 };
    NeedleModel needleModel;

    SmoothedGain inputGain; // at the base rate
    std::array<double, maxSubBlock> inputLeft {}, inputRight {}; // the sanitised input: the dry path of bypass
    std::array<AlignmentDelay, 2> fractionAlign; // sub-sample alignment before downsampling
    OutputAlignment output;

    EngineLatency latency { limiter };
    int32_t lockDelay = 0;     // extra delay of the processed path under latency lock
    int32_t outputLatency = 0; // the latency the dry path matches, for config

    /** Coefficients, delays and cleared state of every stage for the running
        rate of config; distributes settings and settles every stage fully on
        or off. Never allocates: also runs on the audio thread. */
    void prepare() noexcept;

    /** Hands settings to the stages, with clamps and unit conversions. */
    void updateParameters() noexcept;

    /** Switches to pendingConfig at the bottom of the configuration fade. */
    void applyConfigurationTransition() noexcept;

    /** Applies config: resampler stages, cleared state, prepared stages, lock
        delay, silent processed path. */
    void reconfigure() noexcept;

    /** The AD/DA colour section at the running rate, with its readings;
        returns the needle inputs (ELOP average, FET reduction). */
    std::array<double, 2> runAddaColour (double* wetLeft, double* wetRight, int count) noexcept;

    /** Back at the base rate: the AD/DA limiters and dither, the non-finite
        guard, the latency alignment with bypass and fades, the output meter. */
    void finish (double* wetLeft, double* wetRight, double* left, double* right, int n) noexcept;

    /** Silences a sub-block whose output went non-finite, clears every state
        that could hold the bad value and fades the output back in once the
        restarted path delivers. */
    void recoverFromNonFinite (double* left, double* right, int n) noexcept;
};
} // namespace torvel
