// The AD/DA section's per-sample stages one at a time at the running rates of
// factors 1, 4 and 8 (base 48 kHz): the converter drive in LITE (the
// default) and FULL, the soft saturation ("+3 dB") and the ceiling clipper,
// timed interleaved in one run with the true-peak limiter at 48 kHz as the
// yardstick. Figures are ns per stereo sample at the running rate, and their
// ratios to the limiter's ns per stereo sample.
#include "BenchSignals.h"
#include "../tests/support/DspEngineTestAccess.h"

#include "ThreadCpuClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double baseRate = 48000.0;
// A tenth of a second at the base rate. Each case multiplies it by its factor, so a factor 8 case
// runs 38400 frames and still spans the same 100 ms.
constexpr size_t baseFrames = 4800;
constexpr int chunk = 256;

using torvel::DspEngineTestAccess;
using Stage = std::function<void (torvel::AddaColourSection&, double*, double*, int)>;

// One timed stage with an engine, buffers and time total of its own, so no case disturbs the state
// another carries from pass to pass.
struct Case
{
    std::string name;
    Stage stage;
    std::unique_ptr<torvel::DspEngine> engine = std::make_unique<torvel::DspEngine>();
    std::vector<double> sourceLeft, sourceRight, left, right;
    size_t frames;
    torvel::bench::ThreadCpuClock::duration time {};

    Case (std::string caseName, int factor, int driveMode, Stage s)
        : name (std::move (caseName)), stage (std::move (s)), frames (baseFrames * (size_t) factor)
    {
        // The settings are written before prepareForRate, so the engine is prepared with this
        // factor and drive mode already in place.
        auto& settings = DspEngineTestAccess::settings (*engine);
        settings.adda = true;
        settings.factor = factor;
        settings.addaMode = driveMode;
        settings.addaSat = 1;
        engine->prepareForRate (baseRate);
        // The seed depends on the factor alone: every factor 4 case gets seed 15 and hence
        // identical noise, which lets LITE and FULL be compared on the same input.
        torvel::bench::fillLoudNoise (sourceLeft, sourceRight, frames, 11u + (unsigned) factor, 0.2);
        left.resize (frames);
        right.resize (frames);
    }

    void pass()
    {
        // The stages work in place, so the input is restored first; otherwise each pass would
        // process the previous pass's output. The copies fall inside the timed span, for the
        // limiter as well.
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        auto& section = DspEngineTestAccess::adda (*engine);
        // 4800 frames make 18 full chunks and a last one of 192, hence the min.
        for (size_t k = 0; k < frames; k += chunk)
            stage (section, left.data() + k, right.data() + k, (int) std::min<size_t> (chunk, frames - k));
        benchmark::DoNotOptimize (left.data());
    }
};

void driveSideBySide (benchmark::State& state)
{
    const Stage drive = [] (torvel::AddaColourSection& s, double* l, double* r, int n) { s.converterDrive.process (l, r, n); };
    const Stage saturation = [] (torvel::AddaColourSection& s, double* l, double* r, int n) { s.softSaturation.process (l, r, n); };
    const Stage clipper = [] (torvel::AddaColourSection& s, double* l, double* r, int n) { s.clipper.process (l, r, n); };
    std::vector<std::unique_ptr<Case>> cases;
    cases.push_back (std::make_unique<Case> ("drive_lite_x1", 1, 0, drive));
    cases.push_back (std::make_unique<Case> ("drive_lite_x4", 4, 0, drive));
    cases.push_back (std::make_unique<Case> ("drive_lite_x8", 8, 0, drive));
    cases.push_back (std::make_unique<Case> ("drive_full_x4", 4, 1, drive));
    cases.push_back (std::make_unique<Case> ("saturation_x4", 4, 0, saturation));
    cases.push_back (std::make_unique<Case> ("clipper_x4", 4, 0, clipper));

    // The limiter belongs to the engine this constructor creates, so the stage starts empty and is
    // set below. Calling pass() before that would throw std::bad_function_call.
    Case yardstick ("limiter", 1, 0, {});
    auto& limiter = DspEngineTestAccess::limiter (*yardstick.engine);
    limiter.target = 0.9886;
    yardstick.stage = [&limiter] (torvel::AddaColourSection&, double* l, double* r, int n) { limiter.process (l, r, n); };

    using Clock = torvel::bench::ThreadCpuClock;
    for (auto _ : state)
    {
        auto start = Clock::now();
        yardstick.pass();
        yardstick.time += Clock::now() - start;
        for (auto& c : cases)
        {
            start = Clock::now();
            c->pass();
            c->time += Clock::now() - start;
        }
    }

    const double iterations = (double) state.iterations();
    // Divides by running-rate frames: 1.92 ms over 10 iterations at factor 4 is 1.92 ms / 192000 =
    // 10 ns. Multiply by the factor for the cost per base-rate sample.
    const auto nsPerSample = [iterations] (const Case& c)
    {
        return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (c.time).count() / (iterations * (double) c.frames);
    };
    const double limiterNs = nsPerSample (yardstick);
    state.counters["limiter_ns"] = limiterNs;
    for (const auto& c : cases)
    {
        state.counters[c->name + "_ns"] = nsPerSample (*c);
        state.counters[c->name + "_over_limiter"] = nsPerSample (*c) / limiterNs;
    }
}
// The two-second minimum covers the limiter and all six cases together, not each one.
BENCHMARK (driveSideBySide)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace
