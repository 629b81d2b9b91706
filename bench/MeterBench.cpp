// The level meter and the true-peak limiter, each per stereo sample, timed in
// the same run as libebur128 measuring short-term loudness and true peak over
// the same material in the same 256-frame chunks. The material is loud and
// dense (peaks around +6 dBTP), so the limiter's detectors rarely skip.
#include "BenchSignals.h"
#include "metering/LevelMeter.h"
#include "output/TruePeakLimiter.h"

#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr size_t frames = 48000;
constexpr size_t chunk = 256;

struct Material
{
    std::vector<double> left, right, interleaved;

    Material()
    {
        // Gently low-passed noise: most of its energy in the audible band.
        torvel::bench::fillLoudNoise (left, right, frames, 17u, 0.5);
        for (size_t i = 0; i < frames; ++i)
        {
            interleaved.push_back (left[i]);
            interleaved.push_back (right[i]);
        }
    }
};

const Material& material()
{
    static const Material m;
    return m;
}

// One pass over the material in 256-frame chunks through each of the three.
void meterPass (torvel::LevelMeter& meter, const Material& m)
{
    for (size_t position = 0; position < frames; position += chunk)
        meter.process (m.left.data() + position, m.right.data() + position, (int) std::min (chunk, frames - position));
    benchmark::DoNotOptimize (meter.lufs.load());
}

void libraryPass (ebur128_state* st, const Material& m)
{
    for (size_t position = 0; position < frames; position += chunk)
        ebur128_add_frames_double (st, m.interleaved.data() + 2 * position, std::min (chunk, frames - position));
    double peak = 0.0;
    ebur128_prev_true_peak (st, 0, &peak);
    benchmark::DoNotOptimize (peak);
}

void limiterPass (torvel::TruePeakLimiter& limiter, const Material& m, std::vector<double>& left, std::vector<double>& right)
{
    for (size_t position = 0; position < frames; position += chunk)
    {
        const auto n = std::min (chunk, frames - position);
        std::copy_n (m.left.data() + position, n, left.data());
        std::copy_n (m.right.data() + position, n, right.data());
        limiter.process (left.data(), right.data(), (int) n);
        benchmark::DoNotOptimize (left.data());
    }
}

void perStereoSample (benchmark::State& state)
{
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void levelMeter (benchmark::State& state)
{
    const auto& m = material();
    torvel::LevelMeter meter;
    meter.prepare (sampleRate);
    for (auto _ : state)
        meterPass (meter, m);
    perStereoSample (state);
}
BENCHMARK (levelMeter);

void libebur128ShortTermAndTruePeak (benchmark::State& state)
{
    const auto& m = material();
    auto* st = ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    for (auto _ : state)
        libraryPass (st, m);
    ebur128_destroy (&st);
    perStereoSample (state);
}
BENCHMARK (libebur128ShortTermAndTruePeak);

void truePeakLimiter (benchmark::State& state)
{
    const auto& m = material();
    torvel::TruePeakLimiter limiter;
    limiter.prepare (sampleRate);
    limiter.target = 0.9886;
    std::vector<double> left (chunk), right (chunk);
    for (auto _ : state)
        limiterPass (limiter, m, left, right);
    perStereoSample (state);
}
BENCHMARK (truePeakLimiter);

// The three passes interleaved in every iteration, so a busy machine slows
// them alike: the ratios to the library are the figures to quote.
void sideBySide (benchmark::State& state)
{
    const auto& m = material();
    torvel::LevelMeter meter;
    meter.prepare (sampleRate);
    torvel::TruePeakLimiter limiter;
    limiter.prepare (sampleRate);
    limiter.target = 0.9886;
    auto* st = ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    std::vector<double> left (chunk), right (chunk);

    using Clock = torvel::bench::ThreadCpuClock;
    Clock::duration meterTime {}, libraryTime {}, limiterTime {};
    for (auto _ : state)
    {
        auto start = Clock::now();
        libraryPass (st, m);
        libraryTime += Clock::now() - start;

        start = Clock::now();
        meterPass (meter, m);
        meterTime += Clock::now() - start;

        start = Clock::now();
        limiterPass (limiter, m, left, right);
        limiterTime += Clock::now() - start;
    }
    ebur128_destroy (&st);

    const auto library = (double) libraryTime.count();
    state.counters["meter_over_library"] = (double) meterTime.count() / library;
    state.counters["limiter_over_library"] = (double) limiterTime.count() / library;
}
BENCHMARK (sideBySide)->Unit (benchmark::kMillisecond);

// The detectors' interpolation with the kernel this machine chooses against
// the SSE2 baseline, the meter and the limiter each, interleaved in every
// iteration: the ratios (below 1 where the wider kernel pays) are the figures.
void interpolationKernelsSideBySide (benchmark::State& state)
{
    const auto& m = material();
    torvel::LevelMeter widest, baseline;
    widest.prepare (sampleRate);
    baseline.prepare (sampleRate);
    torvel::TruePeakLimiter widestLimiter, baselineLimiter;
    for (auto* limiter : { &widestLimiter, &baselineLimiter })
    {
        limiter->prepare (sampleRate);
        limiter->target = 0.9886;
    }
    baseline.detectorLeft.magnitudes = baseline.detectorRight.magnitudes = torvel::truepeak::sse2PhaseMagnitudes<4, 12>();
    baselineLimiter.detectorLeft.magnitudes = baselineLimiter.detectorRight.magnitudes = torvel::truepeak::sse2PhaseMagnitudes<8, 32>();
    std::vector<double> left (chunk), right (chunk);

    using Clock = torvel::bench::ThreadCpuClock;
    Clock::duration widestTime {}, baselineTime {}, widestLimiterTime {}, baselineLimiterTime {};
    const auto timed = [] (Clock::duration& total, auto&& pass)
    {
        const auto start = Clock::now();
        pass();
        total += Clock::now() - start;
    };
    for (auto _ : state)
    {
        timed (baselineTime, [&] { meterPass (baseline, m); });
        timed (widestTime, [&] { meterPass (widest, m); });
        timed (baselineLimiterTime, [&] { limiterPass (baselineLimiter, m, left, right); });
        timed (widestLimiterTime, [&] { limiterPass (widestLimiter, m, left, right); });
    }
    state.counters["meter_widest_over_sse2"] = (double) widestTime.count() / (double) baselineTime.count();
    state.counters["limiter_widest_over_sse2"] = (double) widestLimiterTime.count() / (double) baselineLimiterTime.count();
}
BENCHMARK (interpolationKernelsSideBySide)->Unit (benchmark::kMillisecond);
} // namespace
