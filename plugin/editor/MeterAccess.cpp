/*
 * Binds references to the engine's live meter atomics into one MeterAccess, so its reader loads
 * and resets the very values being published; the oversampling factor alone is copied, as it
 * stands at the call.
 */
#include "MeterAccess.h"

namespace torvel
{
namespace
{
    MeterSideAtomics sideOf (LevelMeter& meter)
    {
        return { meter.truePeak, meter.lufs, meter.level, meter.bar, meter.resetRequested };
    }
} // namespace

MeterAccess meterAccess (Processor& processor)
{
    auto& engine = processor.engine;
    auto& m = engine.meters;
    return { sideOf (engine.inputMeter), sideOf (engine.outputMeter),
             m.elop, m.fet, m.elopNeedle, m.fetNeedle, m.ceiling, m.gainMatch,
             engine.iir.factor };
}
} // namespace torvel
