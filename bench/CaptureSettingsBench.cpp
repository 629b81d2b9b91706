// The per-block settings capture against a plain copy of the same 57 floats:
// the capture's conversions should cost little beyond the loads themselves.
#include "Processor.h"

#include <benchmark/benchmark.h>

namespace
{
void captureSettings (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    torvel::Processor processor;

    for (auto _ : state)
        benchmark::DoNotOptimize (processor.captureSettings());
}
BENCHMARK (captureSettings);

void copyRawValues (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    torvel::Processor processor;
    std::array<float, torvel::params::numParameters> values {};

    for (auto _ : state)
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = processor.rawParams[i]->load (std::memory_order_relaxed);
        benchmark::DoNotOptimize (values);
    }
}
BENCHMARK (copyRawValues);
} // namespace
