// Round trip (up, then down) of both channels through each oversampler, side by
// side with the framework's oversampler of the same kind at best quality.
//
//   build/bench/torvel_bench --benchmark_filter=RoundTrip
//
// On a shared machine compare the fastest of interleaved repetitions:
//   --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//
// Each result carries two counters: ns_per_sample, the time per stereo
// base-rate sample, and images_db, the worst level of the upsampler's response
// at or above 0.55 of the base rate (the images of everything up to 0.45),
// relative to its gain at DC. RoundTripIirSideBySide times ours and the
// framework's IIR in alternation and reports ratio_x2, ratio_x4, ratio_x8 (and
// ratio_SSE2_x2 ... for the baseline kernels where wider ones run).

#include "oversampling/FirOversampler.h"
#include "oversampling/IirOversampler.h"

#include "../tests/engine/support/FrequencyResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr int impulseBlocks = 128; // long enough for the IIR tails to die away

std::vector<double> noiseBlock (unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x (blockSize);
    for (auto& v : x)
        v = dist (generator);
    return x;
}

// Worst image level, in dB relative to DC, of a running-rate impulse response.
double worstImageDb (const std::vector<double>& response, int factor)
{
    auto size = (size_t) 1;
    while (size < response.size())
        size <<= 1;
    const auto spectrum = torvel::test::magnitudeSpectrum (response, size);
    auto worst = -400.0;
    for (size_t bin = 0; bin < spectrum.size(); ++bin)
        if ((double) bin / (double) size * factor >= 0.55)
            worst = std::max (worst, torvel::test::toDb (spectrum[bin] / spectrum[0]));
    return worst;
}

void report (benchmark::State& state, double imagesDb)
{
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize * 1.0e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["images_db"] = imagesDb;
}

template <typename Oversampler>
double ownImagesDb (Oversampler& os, int factor)
{
    std::vector<double> in (blockSize, 0.0), response;
    for (int b = 0; b < impulseBlocks; ++b)
    {
        in[0] = b == 0 ? 1.0 : 0.0;
        const auto* up = os.upsample (0, in.data(), blockSize);
        response.insert (response.end(), up, up + blockSize * factor);
    }
    return worstImageDb (response, factor);
}

/** Up and down, both channels, as the engine runs them. */
struct StereoBlock
{
    std::vector<double> left = noiseBlock (1), right = noiseBlock (2);
    std::vector<double> outLeft = std::vector<double> (blockSize), outRight = std::vector<double> (blockSize);

    void roundTrip (torvel::IirOversampler& os)
    {
        const auto up = os.upsampleBoth (left.data(), right.data(), blockSize);
        os.downsampleBoth (up[0], up[1], outLeft.data(), outRight.data(), blockSize);
    }

    void roundTrip (torvel::FirOversampler& os)
    {
        auto* upLeft = os.upsample (0, left.data(), blockSize);
        auto* upRight = os.upsample (1, right.data(), blockSize);
        os.downsample (0, upLeft, outLeft.data(), blockSize);
        os.downsample (1, upRight, outRight.data(), blockSize);
    }
};

template <typename Oversampler>
void runOwn (benchmark::State& state, Oversampler& os, int factor)
{
    StereoBlock block;
    for (auto _ : state)
    {
        block.roundTrip (os);
        benchmark::DoNotOptimize (block.outLeft.data());
        benchmark::DoNotOptimize (block.outRight.data());
        benchmark::ClobberMemory();
    }
    os.reset();
    report (state, ownImagesDb (os, factor));
}

void BM_RoundTripIir (benchmark::State& state)
{
    const auto factor = (int) state.range (0);
    torvel::IirOversampler iir;
    iir.prepare (blockSize, factor);
    runOwn (state, iir, factor);
}

void BM_RoundTripFir (benchmark::State& state)
{
    const auto factor = (int) state.range (0);
    torvel::FirOversampler fir;
    fir.prepare (blockSize);
    fir.stageCount = factor == 8 ? 3 : (factor == 4 ? 2 : 1);
    runOwn (state, fir, factor);
}

/** The framework's oversampler of the same kind at best quality, over the
    same noise; it works in place, and at unity gain the noise keeps
    circulating, so no refill is needed. */
struct FrameworkRig
{
    juce::dsp::Oversampling<double> os;
    juce::AudioBuffer<double> buffer { 2, blockSize };

    FrameworkRig (int factor, juce::dsp::Oversampling<double>::FilterType type)
        : os (2, (size_t) (factor == 8 ? 3 : (factor == 4 ? 2 : 1)), type, true, false)
    {
        os.initProcessing (blockSize);
        const auto left = noiseBlock (1), right = noiseBlock (2);
        std::copy (left.begin(), left.end(), buffer.getWritePointer (0));
        std::copy (right.begin(), right.end(), buffer.getWritePointer (1));
    }

    void roundTrip()
    {
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = os.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        os.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
    }
};

void runFramework (benchmark::State& state, juce::dsp::Oversampling<double>::FilterType type)
{
    const auto factor = (int) state.range (0);
    FrameworkRig rig (factor, type);
    auto& os = rig.os;
    auto& buffer = rig.buffer;
    for (auto _ : state)
        rig.roundTrip();

    os.reset();
    std::vector<double> response;
    for (int b = 0; b < impulseBlocks; ++b)
    {
        buffer.clear();
        buffer.setSample (0, 0, b == 0 ? 1.0 : 0.0);
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = os.processSamplesUp (block);
        const auto* samples = up.getChannelPointer (0);
        response.insert (response.end(), samples, samples + up.getNumSamples());
        os.processSamplesDown (block);
    }
    report (state, worstImageDb (response, factor));
}

void BM_RoundTripFrameworkIir (benchmark::State& state)
{
    runFramework (state, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR);
}

void BM_RoundTripFrameworkFir (benchmark::State& state)
{
    runFramework (state, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple);
}
} // namespace

/** Ours (with each instruction set this machine runs) and the framework's IIR
    oversampler timed in alternation within one run: ratio_xF is ours with the
    widest instruction set over the framework's at factor F, ratio_SSE2_xF the
    same with the x86-64 baseline kernels. */
void BM_RoundTripIirSideBySide (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int factors[] = { 2, 4, 8 };
    const auto kernels = torvel::halfband::available();
    std::vector<std::unique_ptr<torvel::IirOversampler>> own;
    std::vector<std::unique_ptr<FrameworkRig>> framework;
    for (int f : factors)
    {
        for (const auto* k : kernels)
        {
            own.push_back (std::make_unique<torvel::IirOversampler>());
            own.back()->prepare (blockSize, f);
            own.back()->kernels = k;
        }
        framework.push_back (std::make_unique<FrameworkRig> (f, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR));
    }

    StereoBlock block;
    std::vector<Clock::duration> ownTime (own.size()), frameworkTime (framework.size());
    constexpr int repeats = 16;
    for (auto _ : state)
        for (size_t i = 0; i < framework.size(); ++i)
        {
            for (size_t k = 0; k < kernels.size(); ++k)
            {
                const auto index = i * kernels.size() + k;
                const auto start = Clock::now();
                for (int r = 0; r < repeats; ++r)
                {
                    block.roundTrip (*own[index]);
                    benchmark::DoNotOptimize (block.outLeft.data());
                    benchmark::ClobberMemory();
                }
                ownTime[index] += Clock::now() - start;
            }

            const auto start = Clock::now();
            for (int r = 0; r < repeats; ++r)
                framework[i]->roundTrip();
            frameworkTime[i] += Clock::now() - start;
        }

    for (size_t i = 0; i < framework.size(); ++i)
        for (size_t k = 0; k < kernels.size(); ++k)
        {
            const auto name = k == 0 ? std::string ("ratio") : "ratio_" + std::string (kernels[k]->instructionSet);
            state.counters[name + "_x" + std::to_string (factors[i])]
                = (double) ownTime[i * kernels.size() + k].count() / (double) frameworkTime[i].count();
        }
}

BENCHMARK (BM_RoundTripIirSideBySide);
BENCHMARK (BM_RoundTripIir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFrameworkIir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFrameworkFir)->Arg (2)->Arg (4)->Arg (8);
