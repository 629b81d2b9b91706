#include "MeterAccess.h"

namespace torvel
{
namespace
{
    template <typename Meter>
    MeterSideAtomics sideOf (Meter& meter)
    {
        return { meter.truePeak, meter.lufs, meter.level, meter.bar, meter.resetRequested };
    }

    template <typename Engine>
    MeterAccess accessOf (Engine& engine)
    {
        auto& m = engine.meters;
        return { sideOf (engine.inputMeter), sideOf (engine.outputMeter),
                 m.elop, m.fet, m.elopNeedle, m.fetNeedle, m.ceiling, m.gainMatch,
                 (int) engine.iir.factor };
    }

    /** The engine's meter members, shaped as the engine lays them out, for as
        long as the engine does not publish its own: they read as silence. */
    struct SilentEngine
    {
        struct Meter
        {
            std::atomic<float> truePeak { -200.0f }, lufs { -200.0f }, level { -200.0f }, bar { -200.0f };
            std::atomic<bool> resetRequested { false };
        };

        struct Readings
        {
            std::atomic<float> elop { 0.0f }, fet { 0.0f }, ceiling { 0.0f }, gainMatch { 0.0f };
            std::atomic<float> elopNeedle { 0.0f }, fetNeedle { 0.0f };
        };

        struct Resampler
        {
            int factor = 1;
        };

        Meter inputMeter, outputMeter;
        Readings meters;
        Resampler iir;
    };
}

MeterAccess meterAccess (Processor& processor)
{
    // TODO: accessOf (processor.engine) once the engine publishes its meters.
    juce::ignoreUnused (processor);
    static SilentEngine silent;
    return accessOf (silent);
}
} // namespace torvel
