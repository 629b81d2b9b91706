#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using namespace torvel::testing;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Config
{
    int quality;
    bool linear;
    bool adda;
    bool lock;
};

void apply (ProcessorHarness& p, const Config& c)
{
    p.set ("quality", (float) c.quality);
    p.set ("linear_phase", c.linear ? 1.0f : 0.0f);
    p.set ("adda", c.adda ? 1.0f : 0.0f);
    p.set ("latency_lock", c.lock ? 1.0f : 0.0f);
}

/** Every colour stage and the bass shelf off: the path is linear and flat. */
void switchColourOff (ProcessorHarness& p)
{
    for (const char* id : { "on_body", "on_bond", "on_foundation", "on_spread", "on_halo", "on_silk", "on_preamp", "shelf" })
        p.set (id, 0.0f);
}

TEST (BlockLoop, BypassedImpulseLeavesExactlyTheReportedLatencyLater)
{
    const Config configs[] = { { 2, false, false, false }, { 0, false, false, true }, { 3, true, true, false }, { 1, false, true, true } };
    for (const auto& c : configs)
    {
        ProcessorHarness p;
        apply (p, c);
        p.set ("bypass", 1.0f);
        p.prepare();
        const int latency = p->getLatencySamples();

        auto input = silence (2048);
        input.left[10] = 0.1234567f;
        input.right[11] = -0.75f;
        const auto output = p.run<float> (input, 480);

        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_EQ (output.left[(size_t) i], i == 10 + latency ? input.left[10] : 0.0) << i << " latency " << latency;
            ASSERT_EQ (output.right[(size_t) i], i == 11 + latency ? input.right[11] : 0.0) << i;
        }
    }
}

TEST (BlockLoop, SwitchingBypassOnCrossfadesToTheInputDelayedByTheLatency)
{
    ProcessorHarness p;
    apply (p, { 1, false, true, true });
    p.prepare();
    const int latency = p->getLatencySamples();
    const auto input = noise (9600, 0.5, 5);

    p.run (Stereo { { input.left.begin(), input.left.begin() + 4800 }, { input.right.begin(), input.right.begin() + 4800 } });
    p.set ("bypass", 1.0f);
    const auto out = p.run (Stereo { { input.left.begin() + 4800, input.left.end() }, { input.right.begin() + 4800, input.right.end() } });

    for (int i = 960; i < 4800; ++i) // 20 ms later: exactly the dry input
        ASSERT_EQ (out.left[(size_t) i], input.left[(size_t) (4800 + i - latency)]) << i;
}

TEST (BlockLoop, LatencyLockDelaysTheProcessedPathToTheLockedValue)
{
    // At 1x with AD/DA off the processed path adds no delay of its own, so the
    // lock delay alone must bring it to the reported latency.
    ProcessorHarness p;
    apply (p, { 0, false, false, true });
    switchColourOff (p);
    p.prepare();
    ASSERT_EQ (p->getLatencySamples(), 271);

    const auto input = noise (2000, 0.5, 9);
    const auto out = p.run (input);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (out.right[(size_t) i], i < 271 ? 0.0 : input.right[(size_t) (i - 271)]) << i;
}

TEST (BlockLoop, LinearPhasePathWithEveryStageOffNullsAgainstTheDelayedInput)
{
    for (int quality = 1; quality <= 3; ++quality)
        for (const double frequency : { 50.0, 1000.0, 10000.0, 18000.0 })
        {
            ProcessorHarness p;
            apply (p, { quality, true, false, false });
            switchColourOff (p);
            p.set ("blend", 100.0f);
            p.set ("trim", 0.0f);
            p.prepare();
            const int latency = p->getLatencySamples();

            const auto input = sine (8192, frequency, 0.5);
            const auto output = p.run (input);

            double worst = 0.0;
            for (int i = 2048; i < 8192; ++i)
            {
                worst = std::max (worst, std::abs (output.left[(size_t) i] - input.left[(size_t) (i - latency)]));
                worst = std::max (worst, std::abs (output.right[(size_t) i] - input.right[(size_t) (i - latency)]));
            }
            EXPECT_LT (20.0 * std::log10 (worst / 0.5 + 1e-300), -120.0) << "quality " << quality << ", " << frequency << " Hz";
        }
}

TEST (BlockLoop, ProcessedImpulseIsCentredOnTheReportedLatency)
{
    // Every stage off or linear at this level: what remains is the resamplers,
    // the stages' alignment delays, the AD/DA section's half-sample allpasses
    // and dry delay and the limiter's look-ahead. The response's centroid (its
    // delay at low frequencies) must land on the reported latency: exactly for
    // linear phase and at 1x, to within half a running-rate sample for minimum
    // phase.
    for (int quality = 0; quality < 4; ++quality)
        for (const bool linear : { false, true })
            for (const bool adda : { false, true })
                for (const float limiter : { 0.0f, 1.0f })
                {
                    ProcessorHarness p;
                    apply (p, { quality, linear, adda, false });
                    switchColourOff (p);
                    for (const char* id : { "adda_capture", "adda_width_on", "adda_mono_on", "slam_on" })
                        p.set (id, 0.0f);
                    p.set ("adda_sat", 0.0f);
                    p.set ("adda_limit", limiter);
                    p.prepare();
                    const int latency = p->getLatencySamples();

                    auto input = silence (4096);
                    input.left[0] = 0.01;
                    const auto out = p.run (input);
                    double sum = 0.0, moment = 0.0;
                    for (int i = 0; i < 4096; ++i)
                    {
                        sum += out.left[(size_t) i];
                        moment += i * out.left[(size_t) i];
                    }

                    // The sub-sample alignment leaves at most half a running-rate sample.
                    const double tolerance = linear || quality == 0 ? 1e-6 : 0.5 / (1 << quality);
                    EXPECT_NEAR (sum, 0.01, 1e-9);
                    EXPECT_NEAR (moment / sum, latency, tolerance)
                        << "quality " << quality << ", linear " << linear << ", AD/DA " << adda << ", limiter " << limiter;
                }
}

TEST (BlockLoop, QualityChangeFadesOutSwitchesAtASubBlockStartAndFadesInOnceTheNewPathDelivers)
{
    ProcessorHarness p;
    p.set ("bypass", 1.0f); // the dry path shows the fade alone
    p.prepare (48000.0);
    p.run (constant (512, 0.5));
    p.set ("quality", 1.0f); // 4x -> 2x
    const auto out = p.run (constant (512, 0.5));
    EXPECT_EQ (p->engine.configuration().factor, 4); // still fading: the switch waits for a sub-block start at 0

    const double step = 1.0 / 384.0; // 8 ms at 48 kHz
    for (int i = 0; i < 512; ++i)
    {
        const double expected = std::max (0.0, 0.5 * (1.0 - (i + 1) * step));
        ASSERT_NEAR (out.left[(size_t) i], expected, 1e-12) << i;
        if (i >= 384)
        {
            ASSERT_EQ (out.left[(size_t) i], 0.0) << i; // exact silence until the switch
        }
    }

    // Silent until the restarted processed path delivers, its delay after the
    // switch, then the same 8 ms back up.
    const auto back = p.run (constant (1024, 0.5));
    EXPECT_EQ (p->engine.configuration().factor, 2);
    const int delay = p->engine.reportedLatency();
    EXPECT_EQ (delay, 14);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR (back.left[(size_t) i], 0.5 * std::clamp ((i + 1 - delay) * step, 0.0, 1.0), 1e-12) << i;
}

TEST (BlockLoop, LinearPhaseAtFactorOneCausesNoFade)
{
    ProcessorHarness p;
    p.set ("quality", 0.0f);
    p.set ("bypass", 1.0f);
    p.prepare();
    const auto input = constant (1024, 0.25);

    p.run (input);
    p.set ("linear_phase", 1.0f);
    const auto out = p.run (input);
    for (const double v : out.left)
        ASSERT_EQ (v, 0.25);
}

TEST (BlockLoop, ConditionsInputAndAveragesForMono)
{
    ProcessorHarness p;
    p.set ("quality", 0.0f); // latency 0
    p.set ("bypass", 1.0f);
    p.prepare();

    auto input = silence (8);
    input.left = { nan, inf, -inf, 100.0, -100.0, 0.25, 64.0, -1e9 };
    input.right = { 0.5, nan, 1.0, -inf, 100.0, -0.25, nan, 3.0 };
    const auto out = p.run (input);
    const std::vector<double> left { 0.0, 0.0, 0.0, 64.0, -64.0, 0.25, 64.0, -64.0 };
    const std::vector<double> right { 0.5, 0.0, 1.0, 0.0, 64.0, -0.25, 0.0, 3.0 };
    EXPECT_EQ (out.left, left);
    EXPECT_EQ (out.right, right);

    // One channel: both engine channels carry it and the output is their mean,
    // the same as the stereo result for a signal equal on both sides.
    ProcessorHarness stereo, mono;
    ASSERT_TRUE (mono->setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    stereo.prepare();
    mono.prepare();
    auto signal = noise (3000, 0.8);
    signal.right = signal.left;
    const auto stereoOut = stereo.run (signal);

    juce::AudioBuffer<double> buffer (1, 3000);
    for (int i = 0; i < 3000; ++i)
        buffer.setSample (0, i, signal.left[(size_t) i]);
    juce::MidiBuffer midi;
    mono->processBlock (buffer, midi);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), (stereoOut.left[(size_t) i] + stereoOut.right[(size_t) i]) * 0.5) << i;
}

TEST (BlockLoop, LowLatencyLimiterNeverExceedsTheCeiling)
{
    for (const float ceiling : { 0.0f, -0.1f, -6.0f, -24.0f })
    {
        ProcessorHarness p;
        p.set ("adda", 1.0f);
        p.set ("adda_limit", 1.0f);
        p.set ("adda_ceiling", ceiling);
        p.prepare();
        const double limit = std::exp ((double) ceiling * 0.11512925464970228) * 0.9886;

        auto input = noise (20000, 64.0, 7);
        for (int i = 0; i < 20000; i += 997)
            input.left[(size_t) i] = i % 2 == 0 ? inf : nan;
        const auto out = p.run (input);

        double peak = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i]));
            peak = std::max ({ peak, std::abs (out.left[(size_t) i]), std::abs (out.right[(size_t) i]) });
        }
        EXPECT_LE (peak, limit * (1.0 + 1e-12)) << ceiling;
        EXPECT_GT (peak, limit * 0.5) << ceiling;
    }
}

TEST (BlockLoop, LowLatencyLimiterHoldsASteadyOverloadAtTheTarget)
{
    ProcessorHarness p;
    switchColourOff (p); // the preamp would colour the steady level
    p.set ("quality", 0.0f);
    p.set ("adda", 1.0f);
    p.set ("adda_limit", 1.0f);
    p.set ("adda_ceiling", 0.0f);
    switchColourOff (p);
    p.set ("adda_capture", 0.0f);
    p.set ("slam_on", 0.0f);
    p.prepare();
    const auto input = constant (24000, 2.0);

    p.run (input); // the onset overshoots through the allpasses; let the 20 ms release settle
    p->meterView().takeCeiling();
    const auto out = p.run (input);
    EXPECT_NEAR (out.left.back(), 0.9886, 1e-9);
    // The ceiling clipper ahead of the limiter already holds the overload at
    // the ceiling; the limiter takes it the last step down to its target.
    EXPECT_NEAR (p->meterView().takeCeiling(), -20.0 * std::log10 (0.9886), 1e-4); // about 0.1 dB
}

TEST (BlockLoop, OutputDoesNotDependOnTheHostBlockSize)
{
    const Config configs[] = { { 2, false, false, false }, { 1, true, true, true } };
    const auto input = noise (5000, 0.9, 3);
    for (const auto& c : configs)
    {
        Stereo reference;
        for (const int blockSize : { 256, 1, 7, 1000 })
        {
            ProcessorHarness p;
            apply (p, c);
            p.set ("adda_limit", 1.0f);
            p.set ("input", 3.0f);
            p.set ("trim", -2.0f);
            p.set ("blend", 70.0f);
            p.prepare();
            const auto out = p.run (input, blockSize);
            if (reference.left.empty())
                reference = out;
            else
            {
                EXPECT_EQ (out.left, reference.left) << "block " << blockSize;
                EXPECT_EQ (out.right, reference.right) << "block " << blockSize;
            }
        }
    }
}

TEST (BlockLoop, PreparingAgainLeavesNothingOfTheOldSignal)
{
    for (const bool linear : { false, true })
    {
        ProcessorHarness p;
        apply (p, { 2, linear, true, true });
        p.prepare();
        const int latency = p->getLatencySamples();
        p.run (noise (3000, 0.9, 11));

        p.prepare();
        EXPECT_EQ (p->getLatencySamples(), latency);
        const auto out = p.run (silence (2000));
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ (out.left[(size_t) i], 0.0) << i;
    }
}
} // namespace
