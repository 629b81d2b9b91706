/*
 * Spreads one settings object over seven stages, then runs them in series on a single stereo
 * buffer. Each stage overwrites both channels, so the next one in the order works on its output.
 * prepare() derives one high-frequency compensation coefficient from the running rate and shares
 * it with every stage.
 */
#include "ColourChain.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
/** The coefficient of the three-tap filter [-r, 1 + 2r, -r] that lifts what the
    antialiased kernels lose at min(0.4 fs, 18 kHz). */
double compensationCoefficient (double fs) noexcept
{
    // Below 45 kHz the 0.4 fs limit wins, so w never exceeds 0.8 pi and cos (w / 2) below stays
    // positive.
    const double w = 2.0 * 3.141592653589793 * std::min (0.4 * fs, 18000.0) / fs;
    const double c = std::cos (w);
    // The filter's gain at w is 1 + 2r(1 - cos w); this solves it for a gain of 1 / sqrt (cos (w /
    // 2)). At 96 kHz that gain is about 1.097 and r about 0.078.
    return (1.0 / std::sqrt (std::cos (w / 2.0)) - 1.0) / (2.0 * (1.0 - c));
}

double clampedAmount (double value) noexcept { return std::clamp (value, 0.0, 1.0); }
} // namespace

void ColourChain::setParameters (const EngineSettings& s) noexcept
{
    body.setControls (clampedAmount (s.body), s.stageOn[0], s.routeBody);
    bond.setControls (clampedAmount (s.bond), s.stageOn[1], s.routeBody);
    foundation.setControls (clampedAmount (s.foundation), s.stageOn[2], s.routeFoundation == 2 ? 1 : s.routeFoundation);
    spread.setControls (clampedAmount (s.spread), s.stageOn[3], s.highBand);
    halo.setControls (clampedAmount (s.halo), s.stageOn[4], s.routeHalo);
    silk.setControls (clampedAmount (s.silk), s.stageOn[5], s.routeSilk);

    // Clamped before it indexes circuit: a voice of 5 reads circuit[2].
    const int voice = std::clamp (s.voice, 0, 2);
    preamp.setControls (clampedAmount (s.heat), s.stageOn[6], voice, s.circuit[voice], s.gainMatch, s.smooth);
}

void ColourChain::prepare (double runningRateHz, bool isOversampled) noexcept
{
    const double compensation = compensationCoefficient (runningRateHz);
    body.prepare (runningRateHz, isOversampled, compensation);
    bond.prepare (runningRateHz, isOversampled, compensation);
    foundation.prepare (runningRateHz, isOversampled, compensation);
    spread.prepare (runningRateHz, isOversampled, compensation);
    halo.prepare (runningRateHz, isOversampled, compensation);
    silk.prepare (runningRateHz, isOversampled, compensation);
    preamp.prepare (runningRateHz, isOversampled, compensation);
}

void ColourChain::processStage (unsigned id, double* left, double* right, int count) noexcept
{
    switch (id)
    {
        case 0: body.process (left, right, count); break;
        case 1: bond.process (left, right, count); break;
        case 2: foundation.process (left, right, count); break;
        case 3: spread.process (left, right, count); break;
        case 4: halo.process (left, right, count); break;
        case 5: silk.process (left, right, count); break;
        case 6: preamp.process (left, right, count); break;
        default: break;
    }
}

void ColourChain::process (const int (&order)[numStages], double* left, double* right, int count) noexcept
{
    // The cast turns a negative id into a huge one, which processStage() ignores. A repeated id
    // runs its stage twice on the same state.
    for (const int id : order)
        processStage ((unsigned) id, left, right, count);
}
} // namespace torvel
