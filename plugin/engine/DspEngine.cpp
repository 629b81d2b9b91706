#include "DspEngine.h"

#include "Latency.h"
#include "stages/StageRunner.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr double bondAllpassHz = 14000.0;
constexpr double haloAllpassHz = 10000.0;
constexpr double preampAllpassHz = 12000.0;

/** The coefficient of the three-tap filter [-r, 1 + 2r, -r] that lifts what the
    antialiased kernels lose at min(0.4 fs, 18 kHz). */
double compensationCoefficient (double fs) noexcept
{
    const double w = 2.0 * 3.141592653589793 * std::min (0.4 * fs, 18000.0) / fs;
    const double c = std::cos (w);
    return (1.0 / std::sqrt (std::cos (w / 2.0)) - 1.0) / (2.0 * (1.0 - c));
}

void designDryAllpass (DryPathAllpass& stage, double frequencyHz, double fs) noexcept
{
    stage.allpassLeft.designAllpass (frequencyHz, fs);
    stage.allpassRight.designAllpass (frequencyHz, fs);
    stage.allpassLeft.clear();
    stage.allpassRight.clear();
    stage.mixRecord.fill (0.0);
}
} // namespace

void DspEngine::prepare() noexcept
{
    const int factor = config.factor;
    const double fs = factor * sampleRate;
    const bool oversampled = factor > 1;
    const double stageStep = rampStep (0.012, fs);
    const double amountPole = onePolePole (0.030, fs);
    hfCompensation = compensationCoefficient (fs);

    // Distribute first, so every stage below settles on the current values.
    updateParameters();

    const int kernelDelay = oversampled ? 3 : 0;
    body.prepareFrame (fs, oversampled, stageStep, amountPole, kernelDelay);
    bond.prepareFrame (fs, oversampled, stageStep, amountPole, kernelDelay);
    foundation.prepareFrame (fs, oversampled, stageStep, amountPole, 0);
    spread.prepareFrame (fs, oversampled, stageStep, amountPole, kernelDelay);
    halo.prepareFrame (fs, oversampled, stageStep, amountPole, kernelDelay);
    silk.prepareFrame (fs, oversampled, stageStep, amountPole, 0);
    preamp.prepareFrame (fs, oversampled, stageStep, amountPole, oversampled ? 6 : 0);
    designDryAllpass (bond, bondAllpassHz, fs);
    designDryAllpass (halo, haloAllpassHz, fs);
    designDryAllpass (preamp, preampAllpassHz, fs);

    spread.band = spread.pendingBand;
    body.prepareKernel (hfCompensation);
    bond.prepareKernel (hfCompensation);
    foundation.prepareKernel();
    spread.prepareKernel (hfCompensation);
    halo.prepareKernel (hfCompensation);
    silk.prepareKernel();
    for (auto* stage : { (StageFrame*) &body, (StageFrame*) &bond, (StageFrame*) &foundation,
                         (StageFrame*) &spread, (StageFrame*) &halo, (StageFrame*) &silk })
        stage->settle();
    preamp.route = preamp.pendingRoute;
    preamp.hfCompensation = hfCompensation;
    preamp.reset();
    preamp.settle (false);

    for (auto& line : chainAlign)
    {
        line.delay = oversampled ? chainAlignmentSamples : 0;
        line.clear();
    }

    const int fraction = fractionAlignmentDelay();
    for (auto& line : fractionAlign)
    {
        line.delay = fraction;
        line.clear();
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        dryAllpass[(size_t) channel * 3 + 0].designAllpass (bondAllpassHz, fs);
        dryAllpass[(size_t) channel * 3 + 1].designAllpass (haloAllpassHz, fs);
        dryAllpass[(size_t) channel * 3 + 2].designAllpass (preampAllpassHz, fs);
    }
    for (auto& allpass : dryAllpass)
        allpass.clear();

    bassShelf.prepare (fs, rampStep (0.02, fs));

    const double gainPole = onePolePole (0.02, fs);
    trimGain.pole = blendGain.pole = addaInputGain.pole = gainPole;
    trimGain.settle (gainFromDecibels (settings.trim));
    blendGain.settle (std::clamp (settings.blend, 0.0, 1.0));
    addaInputGain.settle (gainFromDecibels (settings.addaInput));

    widthMono.prepare (fs, onePolePole (0.030, fs), rampStep (0.02, fs));
    converterDrive.settle (fs, onePolePole (0.030, fs), rampStep (0.015, fs));
    softSaturation.settle (rampStep (0.02, fs));
    slam.prepare (fs);
    clipper.settle (onePolePole (0.02, fs));
}

int DspEngine::fractionAlignmentDelay() const noexcept
{
    const int factor = config.factor;
    if (factor < 2)
        return 0;

    double latency = oversamplerLatency[config.linearPhase ? 1 : 0][factorIndex (factor)]
                     + (double) chainAlignmentSamples / factor;
    if (config.adda)
        latency += addaSectionDelay (factor, sampleRate);

    return std::min (alignmentSteps (latency, factor), 31);
}

void DspEngine::updateParameters() noexcept
{
    const auto& s = settings;
    const auto amount = [] (double value) { return std::clamp (value, 0.0, 1.0); };

    body.amount = amount (s.body);
    body.on = s.stageOn[0];
    body.pendingRoute = s.routeBody;
    bond.amount = amount (s.bond);
    bond.on = s.stageOn[1];
    bond.pendingRoute = s.routeBody; // the bond follows the body's route
    foundation.amount = amount (s.foundation);
    foundation.on = s.stageOn[2];
    foundation.pendingRoute = s.routeFoundation == 2 ? 1 : s.routeFoundation;
    spread.amount = amount (s.spread);
    spread.on = s.stageOn[3];
    spread.pendingBand = s.highBand;
    halo.amount = amount (s.halo);
    halo.on = s.stageOn[4];
    halo.pendingRoute = s.routeHalo;
    silk.amount = amount (s.silk);
    silk.on = s.stageOn[5];
    silk.pendingRoute = s.routeSilk;

    preamp.amount = amount (s.heat);
    preamp.on = s.stageOn[6];
    const int voice = std::clamp (s.voice, 0, 2);
    preamp.pendingVoice = voice;
    preamp.pendingVariant = s.circuit[voice];
    preamp.gainMatch = s.gainMatch;
    preamp.pendingSmooth = s.smooth;

    bassShelf.on = s.shelf;

    widthMono.widthOn = s.widthOn;
    widthMono.width = std::clamp (s.width, 0.0, 2.0);
    widthMono.monoOn = s.monoOn;
    widthMono.monoTargetFrequency = std::clamp (s.monoHz, 20.0, 500.0);

    converterDrive.capture = s.addaCapture;
    converterDrive.driveAmount = amount (s.addaDrive);
    converterDrive.pendingMode = s.addaMode == 1 ? 1 : 0;

    softSaturation.pendingMode = std::clamp (s.addaSat, 0, 2);

    slam.settings = { s.slamOn, s.elopThr, s.elopMode, s.sideChain, s.slamOutput,
                      s.fetThr, s.fetMode, s.fetAttack, s.fetRelease, s.link };

    const double ceilingGain = gainFromDecibels (s.ceiling);
    clipper.targetCeiling = clipper.storedCeiling = ceilingGain;
    limiter.target = ceilingGain * 0.9886;

    ditherer.bits = s.bits;
    ditherer.dither = s.dither;
}

void DspEngine::processStage (unsigned id, double* left, double* right, int count) noexcept
{
    switch (id)
    {
        case 0: runColourStage (body, left, right, count); break;
        case 1: runColourStage (bond, left, right, count); break;
        case 2: runColourStage (foundation, left, right, count); break;
        case 3: runColourStage (spread, left, right, count); break;
        case 4: runColourStage (halo, left, right, count); break;
        case 5: runColourStage (silk, left, right, count); break;
        case 6: runColourStage (preamp, left, right, count); break;
        default: break;
    }
}
} // namespace torvel
