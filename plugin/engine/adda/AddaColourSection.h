#pragma once

#include "CeilingClipper.h"
#include "ConverterDrive.h"
#include "EngineSettings.h"
#include "SlamCompressor.h"
#include "SoftSaturation.h"
#include "WidthMonoStage.h"
#include "dsp/Ramps.h"

namespace torvel
{
/** The running-rate half of the AD/DA section, in signal order: its input
    gain, width and mono maker, converter drive, soft saturation, the SLAM!
    compressor and the ceiling clipper. */
struct AddaColourSection
{
    SmoothedGain inputGain; // 20 ms glide
    WidthMonoStage widthMono;
    ConverterDrive converterDrive;
    SoftSaturation softSaturation;
    SlamCompressor slam;
    CeilingClipper clipper;

    /** The section's delay in running-rate samples at runningRateHz: the sum of
        the delays its stages report (the soft saturation's and the clipper's
        half-sample allpasses and the compressor's alignment). */
    static double latencySamples (double runningRateHz) noexcept
    {
        return SoftSaturation::latencySamples + SlamCompressor::delayFor (runningRateHz) + CeilingClipper::latencySamples;
    }

    /** Hands every stage its controls from settings: width clamped to 0..2,
        the mono frequency to 20..500 Hz, the drive to 0..1, the saturation
        mode to 0..2; modes wait for their stage's crossfade to reach 0. */
    void setParameters (const EngineSettings& settings) noexcept;

    /** Designs every stage for runningRateHz, clears it and settles it on the
        controls it holds. Never allocates. */
    void prepare (double runningRateHz) noexcept;

    /** Runs the section over count running-rate samples in place. */
    void process (double* left, double* right, int count) noexcept;
};
} // namespace torvel
