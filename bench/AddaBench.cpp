// The AD/DA colour section at the running rates of factors 1, 4 and 8 (base
// 48 kHz): the SLAM! compressor alone with both compressors reducing, and the
// whole section (width and mono maker, converter drive, soft saturation,
// SLAM!, ceiling clipper), timed interleaved in one run with the true-peak
// limiter at 48 kHz as the yardstick. Figures are ns per stereo sample at the
// running rate, and their ratios to the limiter's ns per stereo sample.
#include "BenchSignals.h"
#include "../tests/support/DspEngineTestAccess.h"

#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double baseRate = 48000.0;
constexpr size_t baseFrames = 4800;
constexpr int chunk = 256;

using torvel::DspEngineTestAccess;

struct Rig
{
    std::unique_ptr<torvel::DspEngine> engine = std::make_unique<torvel::DspEngine>();
    std::vector<double> sourceLeft, sourceRight, left, right;
    size_t frames;

    explicit Rig (int factor) : frames (baseFrames * (size_t) factor)
    {
        auto& s = DspEngineTestAccess::settings (*engine);
        s.adda = true;
        s.factor = factor;
        s.widthOn = true;
        s.width = 1.3;
        s.monoOn = true;
        s.addaSat = 1;
        s.fetThr = 0; // -14 dBFS: the FET reduces alongside the ELOP
        engine->prepareForRate (baseRate);
        torvel::bench::fillLoudNoise (sourceLeft, sourceRight, frames, 5u + (unsigned) factor, 0.35);
        left.resize (frames);
        right.resize (frames);
    }

    template <typename Body>
    void pass (Body&& body)
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        for (size_t k = 0; k < frames; k += chunk)
            body (left.data() + k, right.data() + k, (int) std::min<size_t> (chunk, frames - k));
        benchmark::DoNotOptimize (left.data());
    }

    void slam()
    {
        auto& slam = DspEngineTestAccess::adda (*engine).slam;
        pass ([&slam] (double* l, double* r, int n) { slam.process (l, r, n); });
    }

    void section()
    {
        auto& e = DspEngineTestAccess::adda (*engine);
        pass ([&e] (double* l, double* r, int n)
              {
                  e.widthMono.process (l, r, n);
                  e.converterDrive.process (l, r, n);
                  e.softSaturation.process (l, r, n);
                  e.slam.process (l, r, n);
                  e.clipper.process (l, r, n);
              });
    }
};

void addaSideBySide (benchmark::State& state)
{
    Rig rigs[] = { Rig (1), Rig (4), Rig (8) };
    Rig yardstick (1);
    auto& limiter = DspEngineTestAccess::limiter (*yardstick.engine);
    limiter.target = 0.9886;

    using Clock = torvel::bench::ThreadCpuClock;
    Clock::duration limiterTime {}, slamTime[3] {}, sectionTime[3] {};
    for (auto _ : state)
    {
        auto start = Clock::now();
        yardstick.pass ([&limiter] (double* l, double* r, int n) { limiter.process (l, r, n); });
        limiterTime += Clock::now() - start;

        for (int i = 0; i < 3; ++i)
        {
            start = Clock::now();
            rigs[i].slam();
            slamTime[i] += Clock::now() - start;

            start = Clock::now();
            rigs[i].section();
            sectionTime[i] += Clock::now() - start;
        }
    }

    const double iterations = (double) state.iterations();
    const auto nsPerSample = [iterations] (Clock::duration d, size_t frames)
    {
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (d).count() / (iterations * (double) frames);
    };
    // Both compressors must be reducing for the figures to mean "both engaged".
    const auto& slam = DspEngineTestAccess::adda (*rigs[0].engine).slam;
    state.counters["elop_db_x1"] = slam.elopReduction;
    state.counters["fet_db_x1"] = slam.fetReduction;
    const double limiterNs = nsPerSample (limiterTime, baseFrames);
    state.counters["limiter_ns"] = limiterNs;
    const char* names[] = { "x1", "x4", "x8" };
    for (int i = 0; i < 3; ++i)
    {
        const double slamNs = nsPerSample (slamTime[i], rigs[i].frames);
        const double sectionNs = nsPerSample (sectionTime[i], rigs[i].frames);
        state.counters[std::string ("slam_ns_") + names[i]] = slamNs;
        state.counters[std::string ("section_ns_") + names[i]] = sectionNs;
        state.counters[std::string ("slam_over_limiter_") + names[i]] = slamNs / limiterNs;
        state.counters[std::string ("section_over_limiter_") + names[i]] = sectionNs / limiterNs;
    }
}
BENCHMARK (addaSideBySide)->Unit (benchmark::kMillisecond);
} // namespace
