/*
 * Passes settings to the AD/DA colour stages and runs them in series, in place, on running-rate
 * audio. setParameters() stores targets, which prepare() then settles on, so controls should be
 * set before preparing if the first block is to start without a glide.
 */
#include "AddaColourSection.h"

#include <algorithm>

namespace torvel
{
void AddaColourSection::setParameters (const EngineSettings& s) noexcept
{
    inputGain.target = gainFromDecibels (s.addaInput);

    widthMono.widthOn = s.widthOn;
    widthMono.width = std::clamp (s.width, 0.0, 2.0);
    widthMono.monoOn = s.monoOn;
    widthMono.monoTargetFrequency = std::clamp (s.monoHz, 20.0, 500.0);

    converterDrive.capture = s.addaCapture;
    converterDrive.driveAmount = std::clamp (s.addaDrive, 0.0, 1.0);
    converterDrive.pendingMode = s.addaMode == 1 ? 1 : 0;

    softSaturation.pendingMode = std::clamp (s.addaSat, 0, 2);

    // Filled by position, so the order here must follow the member order of the compressor's
    // settings.
    slam.settings = { s.slamOn, s.elopThr, s.elopMode, s.sideChain, s.slamOutput,
                      s.fetThr, s.fetMode, s.fetAttack, s.fetRelease, s.link };

    // Both ceilings are written together, so they agree after each parameter update.
    clipper.targetCeiling = clipper.storedCeiling = gainFromDecibels (s.ceiling);
}

void AddaColourSection::prepare (double runningRateHz) noexcept
{
    inputGain.pole = onePolePole (0.02, runningRateHz);
    inputGain.settle (inputGain.target);
    widthMono.prepare (runningRateHz);
    converterDrive.prepare (runningRateHz);
    softSaturation.prepare (runningRateHz);
    slam.prepare (runningRateHz);
    clipper.prepare (runningRateHz);
}

void AddaColourSection::process (double* left, double* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // One gain step per sample pair keeps left and right at the same level during a glide.
        const double gain = inputGain.next();
        left[i] *= gain;
        right[i] *= gain;
    }

    widthMono.process (left, right, count);
    converterDrive.process (left, right, count);
    softSaturation.process (left, right, count);
    slam.process (left, right, count);
    clipper.process (left, right, count);
}
} // namespace torvel
