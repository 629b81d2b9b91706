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
// relative to its gain at DC.

#include "oversampling/FirOversampler.h"
#include "oversampling/IirOversampler.h"

#include "../tests/engine/support/FrequencyResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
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

template <typename Oversampler>
void runOwn (benchmark::State& state, Oversampler& os, int factor)
{
    const auto left = noiseBlock (1), right = noiseBlock (2);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    for (auto _ : state)
    {
        auto* upLeft = os.upsample (0, left.data(), blockSize);
        auto* upRight = os.upsample (1, right.data(), blockSize);
        os.downsample (0, upLeft, outLeft.data(), blockSize);
        os.downsample (1, upRight, outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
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

void runFramework (benchmark::State& state, juce::dsp::Oversampling<double>::FilterType type)
{
    const auto factor = (int) state.range (0);
    const auto stages = (size_t) (factor == 8 ? 3 : (factor == 4 ? 2 : 1));
    juce::dsp::Oversampling<double> os (2, stages, type, true, false);
    os.initProcessing (blockSize);

    juce::AudioBuffer<double> buffer (2, blockSize);
    const auto left = noiseBlock (1), right = noiseBlock (2);
    std::copy (left.begin(), left.end(), buffer.getWritePointer (0));
    std::copy (right.begin(), right.end(), buffer.getWritePointer (1));
    // Works in place: at unity gain the noise keeps circulating, so no refill is needed.
    for (auto _ : state)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        auto up = os.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        os.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
    }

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

BENCHMARK (BM_RoundTripIir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFrameworkIir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFir)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (BM_RoundTripFrameworkFir)->Arg (2)->Arg (4)->Arg (8);
