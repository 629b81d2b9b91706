// Colour stages at the running rate and the whole engine at each factor.
//
//   build/bench/torvel_bench --benchmark_filter='ColourStage|ColourEngine|ColourSilence'
//
// ColourStage/<id>/<factor>: one stage, fully on at amount 0.7, over noise;
// ns_per_sample is per running-rate stereo sample, so a flat figure across
// factors means the cost scales linearly with the factor.
// ColourEngine/<factor>: every stage on, the whole sub-block loop; ns_per_sample
// is per base-rate stereo sample.
// ColourSilence/<phase>: the engine at 4x with every stage on, per base-rate
// sample, over signal (0) and over the ten seconds of silence that follow it
// (1): denormals would make the second slower.
// preampBuildsSideBySide/<factor>: the preamp's Stereo loop in the widest
// build this machine runs against the SSE2 build, interleaved in one run, both
// timed on the thread's CPU clock: widest_over_sse2.

#include "../tests/support/DspEngineTestAccess.h"

#include "../tests/engine/support/TestSignals.h"
#include "ThreadCpuClock.h"
#include "stages/PreampKernels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
std::unique_ptr<torvel::DspEngine> makeEngine (int factor, int onlyStage)
{
    auto engine = std::make_unique<torvel::DspEngine>();
    auto& s = torvel::DspEngineTestAccess::settings (*engine);
    s.factor = factor;
    for (int id = 0; id < 7; ++id)
        s.stageOn[id] = onlyStage < 0 || id == onlyStage;
    s.body = s.bond = s.foundation = s.spread = s.halo = s.silk = s.heat = 0.7;
    engine->prepareForRate (48000.0);
    return engine;
}

std::vector<double> noise (unsigned seed, size_t n, double amplitude)
{
    return torvel::test::noise (seed, amplitude, n);
}

void perSample (benchmark::State& state, double samplesPerIteration)
{
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * samplesPerIteration * 1.0e-9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ColourStage (benchmark::State& state)
{
    const auto id = (unsigned) state.range (0);
    const int factor = (int) state.range (1);
    auto engine = makeEngine (factor, (int) id);
    auto& chain = torvel::DspEngineTestAccess::chain (*engine);
    const int count = torvel::DspEngine::maxSubBlock * factor;
    const auto sourceLeft = noise (1, (size_t) count, 0.5), sourceRight = noise (2, (size_t) count, 0.5);
    std::vector<double> left (sourceLeft), right (sourceRight);

    for (auto _ : state)
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        chain.processStage (id, left.data(), right.data(), count);
        benchmark::DoNotOptimize (left.data());
    }
    perSample (state, count);
}
BENCHMARK (ColourStage)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6 }, { 1, 2, 4, 8 } });

void runSubBlocks (torvel::DspEngine& engine, const std::vector<double>& left, const std::vector<double>& right)
{
    constexpr size_t n = torvel::DspEngine::maxSubBlock;
    double blockLeft[n], blockRight[n];
    for (size_t start = 0; start + n <= left.size(); start += n)
    {
        std::copy_n (left.begin() + (long) start, n, blockLeft);
        std::copy_n (right.begin() + (long) start, n, blockRight);
        engine.process (blockLeft, blockRight, (int) n);
    }
}

void ColourEngine (benchmark::State& state)
{
    auto engine = makeEngine ((int) state.range (0), -1);
    const auto left = noise (3, 4096, 0.5), right = noise (4, 4096, 0.5);
    for (auto _ : state)
        runSubBlocks (*engine, left, right);
    perSample (state, (double) left.size());
}
BENCHMARK (ColourEngine)->Arg (1)->Arg (2)->Arg (4)->Arg (8);

void ColourSilence (benchmark::State& state)
{
    const bool silence = state.range (0) == 1;
    const size_t seconds = silence ? 10 : 1;
    const auto signalLeft = noise (5, 48000, 0.9), signalRight = noise (6, 48000, 0.9);
    const std::vector<double> quiet (48000 * seconds);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto engine = makeEngine (4, -1);
        if (silence)
            runSubBlocks (*engine, signalLeft, signalRight);
        state.ResumeTiming();
        if (silence)
            runSubBlocks (*engine, quiet, quiet);
        else
            runSubBlocks (*engine, signalLeft, signalRight);
    }
    perSample (state, 48000.0 * (double) seconds);
}
BENCHMARK (ColourSilence)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void preampBuildsSideBySide (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    auto engine = makeEngine (factor, 6);
    const int count = torvel::DspEngine::maxSubBlock * factor;
    const auto sourceLeft = noise (1, (size_t) count, 0.5), sourceRight = noise (2, (size_t) count, 0.5);
    std::vector<double> left (sourceLeft), right (sourceRight);
    auto widest = torvel::DspEngineTestAccess::chain (*engine).preamp, baseline = widest;

    using Clock = torvel::bench::ThreadCpuClock;
    Clock::duration widestTime {}, baselineTime {};
    const auto timed = [&] (Clock::duration& total, torvel::PreampStage& stage, torvel::PreampStage::PairRun run)
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        const auto start = Clock::now();
        run (stage, left.data(), right.data(), count);
        total += Clock::now() - start;
        benchmark::DoNotOptimize (left.data());
    };
    for (auto _ : state)
    {
        timed (baselineTime, baseline, torvel::lanes::sse2Preamp());
        timed (widestTime, widest, torvel::lanes::bestPreamp());
    }
    state.counters["widest_over_sse2"] = (double) widestTime.count() / (double) baselineTime.count();
}
BENCHMARK (preampBuildsSideBySide)->Arg (1)->Arg (4)->Arg (8);
} // namespace
