// The whole processBlock at 48 kHz, in ns per stereo base-rate sample, for each
// oversampling factor, resampler and AD/DA on or off. Compare the rows of one
// run with each other; absolute figures depend on the machine.
#include "Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void setParameter (torvel::Processor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Arguments: quality index 0..3 (1x..8x), linear phase, AD/DA.
void processBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    torvel::Processor processor;
    setParameter (processor, "quality", (float) state.range (0));
    setParameter (processor, "linear_phase", (float) state.range (1));
    setParameter (processor, "adda", (float) state.range (2));
    processor.prepareToPlay (48000.0, 512);

    constexpr int blockSize = 512;
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, (float) (0.3 * std::sin (0.0731 * i + ch)));
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (std::to_string (1 << state.range (0)) + "x " + (state.range (1) != 0 ? "FIR" : "IIR")
                    + (state.range (2) != 0 ? " AD/DA on" : " AD/DA off"));
}
BENCHMARK (processBlock)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 }, { 0, 1 } });
} // namespace
