// The whole processBlock against a reference chain built from the framework's
// own processors, timed interleaved in one run so that only ratios count:
//
//   build/bench/torvel_bench --benchmark_filter=ChainCost
//
// The reference: juce::dsp::Oversampling<double> at 4x (polyphase IIR, best
// quality), tanh on every oversampled sample, back down, then
// juce::dsp::Compressor<double> and juce::dsp::Limiter<double>, in double
// precision. Everything runs 256-frame host blocks of stereo noise at 48 kHz.
//
// Counters: <case>_ns, ns per stereo frame, and <case>_x, the ratio to the
// reference chain's ns per frame in the same iterations.

#include "BenchSignals.h"
#include "Processor.h"

#include <juce_dsp/juce_dsp.h>

#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int hostBlock = 256;
constexpr double baseRate = 48000.0;
constexpr size_t framesPerPass = 12288; // 0.256 s at 48 kHz, 48 host blocks

struct Noise
{
    std::vector<double> left, right;

    explicit Noise (size_t frames) { torvel::bench::fillLoudNoise (left, right, frames, 11u, 0.12); }
};

/** The framework chain the engine's cost is measured against. */
class ReferenceChain
{
public:
    ReferenceChain()
        : oversampling (2, 2, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false)
    {
        const juce::dsp::ProcessSpec processSpec { baseRate, (juce::uint32) hostBlock, 2 };
        oversampling.initProcessing ((size_t) hostBlock);
        compressor.setThreshold (-18.0);
        compressor.setRatio (4.0);
        compressor.setAttack (5.0);
        compressor.setRelease (100.0);
        compressor.prepare (processSpec);
        limiter.setThreshold (-1.0);
        limiter.setRelease (100.0);
        limiter.prepare (processSpec);
    }

    void process (juce::AudioBuffer<double>& buffer)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = oversampling.processSamplesUp (block);
        for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        {
            auto* x = up.getChannelPointer (ch);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                x[i] = std::tanh (x[i]);
        }
        oversampling.processSamplesDown (block);
        juce::dsp::ProcessContextReplacing<double> context (block);
        compressor.process (context);
        limiter.process (context);
    }

private:
    juce::dsp::Oversampling<double> oversampling;
    juce::dsp::Compressor<double> compressor;
    juce::dsp::Limiter<double> limiter;
};

void setParameter (torvel::Processor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** One measured case: a processor with some parameters moved from their
    defaults, fed the noise (or silence) in host blocks. */
struct Case
{
    std::string name;
    std::unique_ptr<torvel::Processor> processor = std::make_unique<torvel::Processor>();
    double rate = baseRate;
    bool silent = false;
    juce::AudioBuffer<float> buffer { 2, hostBlock };
    torvel::bench::ThreadCpuClock::duration time {};

    Case (std::string caseName, std::function<void (torvel::Processor&)> setUp, double sampleRate = baseRate, bool silence = false)
        : name (std::move (caseName)), rate (sampleRate), silent (silence)
    {
        setUp (*processor);
        processor->prepareToPlay (rate, hostBlock);
    }

    void pass (const Noise& noise)
    {
        juce::MidiBuffer midi;
        const size_t frames = framesPerPass;
        for (size_t start = 0; start < frames; start += hostBlock)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto& source = ch == 0 ? noise.left : noise.right;
                auto* out = buffer.getWritePointer (ch);
                for (int i = 0; i < hostBlock; ++i)
                    out[i] = silent ? 0.0f : (float) source[start + (size_t) i];
            }
            processor->processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

using Setup = std::function<void (torvel::Processor&)>;

Setup quality (int index) { return [index] (auto& p) { setParameter (p, "quality", (float) index); }; }

void addaOn (torvel::Processor& p) { setParameter (p, "adda", 1.0f); }

void stagesOff (torvel::Processor& p)
{
    for (const char* id : { "on_body", "on_bond", "on_foundation", "on_spread", "on_halo", "on_silk", "on_preamp" })
        setParameter (p, id, 0.0f);
}

/** Every colour stage active at half its amount. */
void coloursActive (torvel::Processor& p)
{
    for (const char* id : { "body", "bond", "foundation", "spread", "halo", "silk", "heat" })
        setParameter (p, id, 50.0f);
}

/** Everything that can run does: every colour stage, the bass shelf, and the
    AD/DA section with width, mono maker, soft saturation and both compressors. */
void everything (torvel::Processor& p)
{
    coloursActive (p);
    addaOn (p);
    setParameter (p, "shelf", 1.0f);
    setParameter (p, "adda_width_on", 1.0f);
    setParameter (p, "adda_width", 1.3f);
    setParameter (p, "adda_mono_on", 1.0f);
    setParameter (p, "adda_sat", 1.0f);
    setParameter (p, "slam_fet_thr", 0.0f);
}

Setup both (Setup first, Setup second)
{
    return [first, second] (auto& p) { first (p); second (p); };
}

/** The cases ChainCost times against the reference, in the order ChainCase numbers them. */
std::vector<std::unique_ptr<Case>> makeCases()
{
    const Setup defaults = [] (torvel::Processor&) {};
    std::vector<std::unique_ptr<Case>> cases;
    const auto add = [&cases] (const char* name, Setup setup, double rate = baseRate, bool silence = false)
    { cases.push_back (std::make_unique<Case> (name, std::move (setup), rate, silence)); };

    add ("defaults", defaults);                     // 4x IIR, all seven stages on, AD/DA off
    add ("defaults_silence", defaults, baseRate, true);
    add ("adda", addaOn);
    add ("adda_silence", addaOn, baseRate, true);
    add ("stages_off", stagesOff);
    add ("x1", quality (0));
    add ("x8", quality (3));
    add ("x1_adda", both (quality (0), addaOn));
    add ("x8_adda", both (quality (3), addaOn));
    add ("colours", coloursActive);
    add ("defaults_96k", defaults, 2.0 * baseRate);
    add ("everything_x1", both (quality (0), everything));
    add ("everything_x4", everything);
    add ("everything_x8", both (quality (3), everything));
    return cases;
}

void ChainCost (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const Noise noise (framesPerPass);

    ReferenceChain reference;
    juce::AudioBuffer<double> referenceBuffer (2, hostBlock);

    auto cases = makeCases();

    using Clock = torvel::bench::ThreadCpuClock;
    Clock::duration referenceTime {};
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (size_t k = 0; k < framesPerPass; k += hostBlock)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto& source = ch == 0 ? noise.left : noise.right;
                std::copy_n (source.begin() + (long) k, hostBlock, referenceBuffer.getWritePointer (ch));
            }
            reference.process (referenceBuffer);
        }
        benchmark::DoNotOptimize (referenceBuffer.getReadPointer (0));
        referenceTime += Clock::now() - start;

        for (auto& c : cases)
        {
            start = Clock::now();
            c->pass (noise);
            c->time += Clock::now() - start;
        }
    }

    const double frames = (double) state.iterations() * (double) framesPerPass;
    const auto nsPerFrame = [frames] (Clock::duration d)
    { return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (d).count() / frames; };
    const double referenceNs = nsPerFrame (referenceTime);
    state.counters["reference_ns"] = referenceNs;
    for (auto& c : cases)
    {
        state.counters[c->name + "_ns"] = nsPerFrame (c->time);
        state.counters[c->name + "_x"] = nsPerFrame (c->time) / referenceNs;
    }
}
BENCHMARK (ChainCost)->Unit (benchmark::kMillisecond)->MinTime (3.0);

/** One case alone, for a profiler: ChainCase/<index in makeCases()>,
    e.g. perf record build/bench/torvel_bench --benchmark_filter='ChainCase/0$'. */
void ChainCase (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const Noise noise (framesPerPass);
    auto cases = makeCases();
    auto& c = *cases.at ((size_t) state.range (0));
    for (auto _ : state)
        c.pass (noise);
    state.SetLabel (c.name);
}
BENCHMARK (ChainCase)->DenseRange (0, 13)->Unit (benchmark::kMillisecond);
} // namespace
