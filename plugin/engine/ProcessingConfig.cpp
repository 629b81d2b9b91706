/*
 * Turns the requested settings into a configuration the engine can run, limiting the factor by
 * base rate.
 */
#include "ProcessingConfig.h"

namespace torvel
{
ProcessingConfig ProcessingConfig::fromSettings (const EngineSettings& settings, double sampleRateHz) noexcept
{
    const int requested = settings.factor;
    int f = requested < 2 ? 1 : (requested > 8 ? 8 : requested);

    // At 96 kHz a request of 8 becomes 4 and 2 becomes 1; at 192 kHz, 8 becomes 2 and 4 becomes 1.
    if (sampleRateHz > 120000.0)
        f = requested >= 8 ? f / 4 : 1;
    else if (sampleRateHz > 60000.0)
        f = requested >= 4 ? f / 2 : 1;

    // Snaps odd requests down to a supported factor, such as 6 to 4.
    f = f > 7 ? 8 : (f > 3 ? 4 : (f >= 2 ? 2 : 1));

    ProcessingConfig config;
    config.factor = f;
    config.adda = settings.adda;
    config.truePeakMode = settings.truePeak;
    config.latencyLock = settings.latencyLock;
    config.linearPhase = settings.linearPhase && f > 1;
    return config;
}
} // namespace torvel
