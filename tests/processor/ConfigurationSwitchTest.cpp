// A structural switch while a tone plays: the output fades out, the engine
// reconfigures at the bottom of the fade, and the tone fades back in once the
// restarted processed path delivers, so the switch never clicks.
#include "DspEngineTestAccess.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace torvel::testing;

using Settings = std::vector<std::pair<const char*, float>>;

constexpr double toneHz = 440.0;
constexpr double toneAmplitude = 0.5; // -6 dBFS
constexpr size_t hostBlock = 64;
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

/** When a second change follows the first switch. */
enum class Then
{
    nothing,
    whileWaiting, // 64 samples after the switch, before the new path delivers
    duringFadeIn  // halfway up the fade-in
};

struct SwitchCase
{
    const char* name;
    Settings before, change;
    Then then = Then::nothing;
    Settings second = {};
};

/** The largest step between neighbouring samples of either channel in [from, to). */
double largestStep (const Stereo& s, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
        largest = std::max ({ largest, std::abs (s.left[i] - s.left[i - 1]), std::abs (s.right[i] - s.right[i - 1]) });
    return largest;
}

/** The peak of either channel over [from, from + length). */
double peakOver (const Stereo& s, size_t from, size_t length)
{
    double peak = 0.0;
    for (size_t i = from; i < from + length; ++i)
        peak = std::max ({ peak, std::abs (s.left[i]), std::abs (s.right[i]) });
    return peak;
}

struct SwitchRun
{
    Stereo out;
    size_t request = 0;  // the sample at which the change was set
    size_t switched = 0; // the first sample processed in the last configuration switched to
    int newDelay = 0;    // that configuration's processed-path delay, as reported
    size_t settled = 0;  // when every fade must be over
};

/** Plays the tone through the processor in 64-sample host blocks, sets the
    case's change a quarter of a second in and its second change, if any, at
    its moment after the switch. */
SwitchRun playThroughSwitch (const SwitchCase& c, double rate)
{
    ProcessorHarness p;
    for (const auto& [id, value] : c.before)
        p.set (id, value);
    p.prepare (rate);

    const auto total = (size_t) std::lround (0.75 * rate);
    const auto input = sine ((int) total, toneHz, toneAmplitude, rate);
    const auto fadeLength = (size_t) std::ceil (0.008 * rate);
    const auto bypassFadeLength = (size_t) std::ceil (0.02 * rate);

    SwitchRun run;
    run.request = (size_t) std::lround (0.25 * rate) / hostBlock * hostBlock;
    run.out = silence ((int) total);
    size_t secondAt = 0;
    for (size_t start = 0; start < total; start += hostBlock)
    {
        if (start == run.request)
            for (const auto& [id, value] : c.change)
                p.set (id, value);
        if (secondAt != 0 && start >= secondAt)
        {
            for (const auto& [id, value] : c.second)
                p.set (id, value);
            secondAt = 0;
            run.settled = std::max (run.settled, start + bypassFadeLength);
        }

        const size_t n = std::min (hostBlock, total - start);
        const Stereo slice { { input.left.begin() + (long) start, input.left.begin() + (long) (start + n) },
                             { input.right.begin() + (long) start, input.right.begin() + (long) (start + n) } };
        const auto configuration = p->engine.configuration();
        const auto out = p.run (slice, (int) hostBlock);
        std::copy (out.left.begin(), out.left.end(), run.out.left.begin() + (long) start);
        std::copy (out.right.begin(), out.right.end(), run.out.right.begin() + (long) start);

        // A switch happens at the start of a sub-block, here a host block.
        if (! (p->engine.configuration() == configuration))
        {
            const bool first = run.switched == 0;
            run.switched = start;
            run.newDelay = p->engine.reportedLatency();
            run.settled = std::max (run.settled, start + (size_t) run.newDelay + fadeLength);
            if (first && c.then != Then::nothing)
                secondAt = start + (c.then == Then::whileWaiting ? hostBlock : (size_t) run.newDelay + fadeLength / 2);
        }
    }
    return run;
}

/** The largest step within 60 ms of the change as a multiple of the steady
    tone's (before the change and at the end, whichever steps more), and the
    lowest and highest peak of one period of the tone over the 40 ms from when
    every fade must be over, as parts of the steady peak at the end. */
struct SwitchFigures
{
    double stepRatio, lowest, highest;
};

SwitchFigures measure (const SwitchRun& run, double rate)
{
    const auto period = (size_t) std::ceil (rate / toneHz);
    const size_t end = run.out.left.size();
    const double steadyStep = std::max (largestStep (run.out, run.request - 4 * period, run.request),
                                        largestStep (run.out, end - 4 * period, end));
    const double steadyPeak = peakOver (run.out, end - 4 * period, 4 * period);

    SwitchFigures figures { largestStep (run.out, run.request, run.request + (size_t) (0.06 * rate)) / steadyStep,
                            steadyPeak, 0.0 };
    for (size_t from = run.settled; from + period <= run.settled + (size_t) (0.04 * rate); from += period / 4)
    {
        figures.lowest = std::min (figures.lowest, peakOver (run.out, from, period));
        figures.highest = std::max (figures.highest, peakOver (run.out, from, period));
    }
    figures.lowest /= steadyPeak;
    figures.highest /= steadyPeak;
    return figures;
}

std::string describe (const SwitchCase& c, double rate, const SwitchRun& run, const SwitchFigures& f)
{
    return std::string (c.name) + " at " + std::to_string ((int) rate) + " Hz: new delay " + std::to_string (run.newDelay)
           + ", step ratio " + std::to_string (f.stepRatio) + ", level " + std::to_string (f.lowest) + " .. "
           + std::to_string (f.highest) + " of steady";
}

/** No step beyond 1.5 times the steady tone's, and the tone back at its
    steady level by the end of the fade-in that follows the new path's delay.
    The level is checked from below only: with AD/DA on, the SLAM! compressor
    restarts from rest and takes its own attack time to pull the level down. */
void expectSmoothSwitch (const SwitchCase& c)
{
    for (const double rate : rates)
    {
        const auto run = playThroughSwitch (c, rate);
        ASSERT_GT (run.switched, run.request) << c.name << " at " << rate << " Hz: the configuration never switched";
        const auto figures = measure (run, rate);
        EXPECT_LE (figures.stepRatio, 1.5) << describe (c, rate, run, figures);
        EXPECT_GT (figures.lowest, 0.95) << describe (c, rate, run, figures);
    }
}

TEST (ConfigurationSwitch, ToneFadesBackInWithoutAStepOnceTheNewPathDelivers)
{
    const SwitchCase cases[] = {
        { "latency lock on", {}, { { "latency_lock", 1.0f } } },
        { "latency lock off", { { "latency_lock", 1.0f } }, { { "latency_lock", 0.0f } } },
        { "linear phase on", {}, { { "linear_phase", 1.0f } } },
        { "linear phase off", { { "linear_phase", 1.0f } }, { { "linear_phase", 0.0f } } },
        { "4x to 8x, linear phase", { { "linear_phase", 1.0f } }, { { "quality", 3.0f } } },
        { "4x to 8x, minimum phase", {}, { { "quality", 3.0f } } },
        { "linear phase on, latency lock on", { { "latency_lock", 1.0f } }, { { "linear_phase", 1.0f } } },
        { "AD/DA on", {}, { { "adda", 1.0f } } },
        { "AD/DA off", { { "adda", 1.0f } }, { { "adda", 0.0f } } },
        { "AD/DA on, latency lock on", { { "latency_lock", 1.0f } }, { { "adda", 1.0f } } },
        { "TRUE PEAK to LOW LATENCY", { { "adda", 1.0f } }, { { "adda_limit", 1.0f } } },
        { "LOW LATENCY to TRUE PEAK", { { "adda", 1.0f }, { "adda_limit", 1.0f } }, { { "adda_limit", 0.0f } } },
    };
    for (const auto& c : cases)
        expectSmoothSwitch (c);
}

TEST (ConfigurationSwitch, ASecondChangeDuringTheWaitOrTheFadeInNeitherClicksNorSticks)
{
    const Settings lockOn { { "latency_lock", 1.0f } }, linearOn { { "linear_phase", 1.0f } };
    const SwitchCase cases[] = {
        { "linear phase on while the lock's path refills", {}, lockOn, Then::whileWaiting, linearOn },
        { "linear phase on during the lock's fade-in", {}, lockOn, Then::duringFadeIn, linearOn },
        { "back to 4x during the 8x fade-in", { { "linear_phase", 1.0f } }, { { "quality", 3.0f } }, Then::duringFadeIn, { { "quality", 2.0f } } },
        { "bypass off while the lock's path refills", { { "bypass", 1.0f } }, lockOn, Then::whileWaiting, { { "bypass", 0.0f } } },
        { "bypass on during the lock's fade-in", {}, lockOn, Then::duringFadeIn, { { "bypass", 1.0f } } },
        { "bypass off during the linear-phase fade-in", { { "bypass", 1.0f } }, linearOn, Then::duringFadeIn, { { "bypass", 0.0f } } },
    };
    for (const auto& c : cases)
        expectSmoothSwitch (c);
}

TEST (ConfigurationSwitch, AfterANonFiniteOutputTheFadeInWaitsForTheRestartedPath)
{
    // The poisoned sub-block leaves as silence and the restarted path delivers
    // the next sub-block's first sample, the latency later: the output stays
    // silent until then and rises over 8 ms from there.
    for (const double rate : rates)
        for (const bool lock : { false, true })
        {
            ProcessorHarness p;
            p.set ("latency_lock", lock ? 1.0f : 0.0f);
            p.set ("linear_phase", 1.0f);
            p.prepare (rate);
            const int latency = p->getLatencySamples();
            const auto input = sine ((int) rate, toneHz, toneAmplitude, rate);
            const auto firstHalf = [&] (const std::vector<double>& v) { return std::vector<double> (v.begin(), v.begin() + (long) rate / 2); };
            const auto secondHalf = [&] (const std::vector<double>& v) { return std::vector<double> (v.begin() + (long) rate / 2, v.end()); };

            const auto steady = p.run (Stereo { firstHalf (input.left), firstHalf (input.right) }, (int) hostBlock);
            torvel::DspEngineTestAccess::inputGain (p->engine).current = std::numeric_limits<double>::quiet_NaN();
            const auto out = p.run (Stereo { secondHalf (input.left), secondHalf (input.right) }, (int) hostBlock);

            const auto silent = hostBlock + (size_t) latency;
            for (size_t i = 0; i < silent; ++i)
                ASSERT_EQ (out.left[i], 0.0) << i << " at " << rate << " Hz, lock " << lock;
            EXPECT_NE (out.left[silent], 0.0);

            const size_t end = steady.left.size(), period = (size_t) std::ceil (rate / toneHz);
            const double steadyStep = largestStep (steady, end - 4 * period, end);
            const double steadyPeak = peakOver (steady, end - 4 * period, 4 * period);
            EXPECT_LE (largestStep (out, 0, (size_t) (0.06 * rate)) / steadyStep, 1.5) << rate << " Hz, lock " << lock;
            const auto settled = silent + (size_t) std::ceil (0.008 * rate);
            EXPECT_GT (peakOver (out, settled, period), 0.95 * steadyPeak) << rate << " Hz, lock " << lock;
        }
}
} // namespace
