/*
 * Checks what surrounds the sound of the colour stages: the delay of the dry path, exact silence,
 * the crossfade and the routing, with one level check of stage 5 at the end. The tests change the
 * harness settings and then call runStage, which processes a signal in place. A stage takes up a
 * changed setting during such a call, so its crossfade, route, band or voice is read afterwards.
 * State carries over between calls on the same harness, which makes their order matter.
 */
#include "StageHarness.h"
#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using torvel::test::StageHarness;
using torvel::test::StereoSignal;

namespace
{
constexpr const char* stageNames[] = { "body", "bond", "foundation", "spread", "halo", "silk", "preamp" };

// The right channel runs at 1.37 times the frequency, 1370 Hz for 1000 Hz, so the signal has both
// mid and side content.
StereoSignal stereoSine (double frequency, double rate, double amplitude, size_t length)
{
    return { torvel::test::sine (frequency, rate, amplitude, length), torvel::test::sine (frequency * 1.37, rate, amplitude, length) };
}

// Stages other than 1, 4 and 6 give nullptr, which the caller takes as nothing to check.
const double* mixRecordOf (torvel::ColourChain& e, unsigned id)
{
    return id == 1 ? e.bond.mixRecord.data() : id == 4 ? e.halo.mixRecord.data() : id == 6 ? e.preamp.mixRecord.data() : nullptr;
}

TEST (ColourStageFrame, IdleStageIsItsInputDelayedByItsDryDelay)
{
    // Indexed by stage id, in samples at the oversampled rate. At 1x the expected delay is 0 for
    // every stage.
    const int oversampledDelays[] = { 3, 3, 0, 3, 3, 0, 6 };
    for (const int factor : { 1, 4 })
        for (unsigned id = 0; id < 7; ++id)
            for (const bool onWithZeroAmount : { false, true })
            {
                if (onWithZeroAmount && id == 6)
                    continue; // the preamp ignores its amount
                // A stage can be idle in two ways, switched off or switched on at amount 0, and
                // both must give the same exact delay.
                StageHarness h (factor, onWithZeroAmount ? std::initializer_list<int> { (int) id } : std::initializer_list<int> {}, 0.0);
                const auto input = torvel::test::noise (7, 0.8, 3000);
                StereoSignal x { input, torvel::test::noise (8, 0.8, 3000) };
                const auto original = x;
                h.runStage (id, x, 500);

                const int delay = factor > 1 ? oversampledDelays[id] : 0;
                for (size_t i = 0; i < x.left.size(); ++i)
                {
                    const double expectedLeft = i < (size_t) delay ? 0.0 : original.left[i - (size_t) delay];
                    const double expectedRight = i < (size_t) delay ? 0.0 : original.right[i - (size_t) delay];
                    ASSERT_EQ (x.left[i], expectedLeft) << stageNames[id] << " x" << factor << " at " << i;
                    ASSERT_EQ (x.right[i], expectedRight) << stageNames[id] << " x" << factor << " at " << i;
                }
                // The 3000 samples went through in chunks of 500, so these entries cover one
                // chunk, and an idle stage must have recorded a mix of exactly 0.
                if (const double* mix = mixRecordOf (h.chain(), id))
                    for (int i = 0; i < 500; ++i)
                        ASSERT_EQ (mix[i], 0.0) << stageNames[id];
            }
}

TEST (ColourStageFrame, SilenceThroughEveryActiveStageIsExactlyZero)
{
    for (const int factor : { 1, 4, 8 })
    {
        // One harness and one signal serve all seven stages in turn; since each output is checked
        // to be zero, the next stage also starts from true silence.
        StageHarness h (factor, { 0, 1, 2, 3, 4, 5, 6 }, 1.0);
        StereoSignal x { std::vector<double> (20000), std::vector<double> (20000) };
        for (unsigned id = 0; id < 7; ++id)
        {
            h.runStage (id, x);
            for (size_t i = 0; i < x.left.size(); ++i)
                ASSERT_TRUE (x.left[i] == 0.0 && x.right[i] == 0.0) << stageNames[id] << " x" << factor << " at " << i;
        }
    }
}

/** Largest sample-to-sample difference in [from, to) of either channel. */
double largestJump (const StereoSignal& y, size_t from, size_t to)
{
    double jump = 0.0;
    // Starting at 1 keeps i - 1 in range. For a later start the step into the range counts too, so
    // a jump right at a segment's first sample is caught.
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
        jump = std::max ({ jump, std::abs (y.left[i] - y.left[i - 1]), std::abs (y.right[i] - y.right[i - 1]) });
    return jump;
}

TEST (ColourStageFrame, SwitchingOnOffRouteOrVoiceFadesWithoutAStep)
{
    // A steady sine; each stage toggled off and on, then its route (or the
    // preamp's voice) changed, with 60 ms between changes. Any jump during the
    // changes must stay within what the steady segments show.
    StageHarness h (4, { 0, 1, 2, 3, 4, 5, 6 }, 1.0);
    h.settings().gainMatch = false; // its 500 ms level glide would read as a changing slope
    const double fs = h.rate();
    // A route change fades out and in again at 12 ms each, 24 ms in all, which fits in the first
    // half of a 60 ms segment and leaves the second half steady.
    const size_t segment = (size_t) (0.06 * fs);
    for (unsigned id = 0; id < 7; ++id)
    {
        auto x = stereoSine (1000.0, fs, 0.5, 4 * segment);
        auto& s = h.settings();
        const int chunk = 512;
        size_t done = 0;
        // Processes from done up to end and writes the result back over x, so calls must use
        // rising ends. A setting changed between two calls takes effect from that segment boundary
        // on.
        const auto runTo = [&] (size_t end)
        {
            StereoSignal part { { x.left.begin() + (long) done, x.left.begin() + (long) end },
                                { x.right.begin() + (long) done, x.right.begin() + (long) end } };
            h.runStage (id, part, chunk);
            std::copy (part.left.begin(), part.left.end(), x.left.begin() + (long) done);
            std::copy (part.right.begin(), part.right.end(), x.right.begin() + (long) done);
            done = end;
        };
        runTo (segment);
        s.stageOn[id] = false;
        runTo (2 * segment);
        s.stageOn[id] = true;
        runTo (3 * segment);
        if (id == 6)
            s.voice = 2;
        else
            s.routeBody = s.routeHalo = s.routeSilk = s.routeFoundation = 1;
        runTo (4 * segment);

        // The reference slope comes from the settled second halves of the on, off and changed
        // segments. The third segment is left out, as it has the same settings as the first.
        const double steady = std::max ({ largestJump (x, segment / 2, segment), largestJump (x, segment + segment / 2, 2 * segment),
                                          largestJump (x, 3 * segment + segment / 2, 4 * segment) });
        // Starts half a segment in, so the stage's own start-up is not judged, and then spans all
        // three changes.
        const double overall = largestJump (x, segment / 2, 4 * segment);
        EXPECT_LT (overall, steady * 1.1) << stageNames[id] << ": " << largestJump (x, segment, 2 * segment) << " "
                                          << largestJump (x, 2 * segment, 3 * segment) << " " << largestJump (x, 3 * segment, 4 * segment);
        s.stageOn[id] = false; // leave the next stage alone in the chain
    }
    // A request that was never applied would leave the audio free of jumps as well, so the applied
    // values are read back.
    EXPECT_EQ (h.chain().preamp.voice, 2);
    EXPECT_EQ (h.chain().halo.route, 1);
}

TEST (ColourStageFrame, RouteChangeWaitsForTheTwelveMillisecondFadeToZero)
{
    StageHarness h (4, { 4 }, 0.7);
    const int fade = (int) std::lround (0.012 * h.rate());
    auto x = stereoSine (3000.0, h.rate(), 0.5, 4096);
    h.runStage (4, x);
    ASSERT_EQ (h.chain().halo.crossfade, 1.0);

    h.settings().routeHalo = 2;
    // Exactly one fade long, so the crossfade falls from 1 to 0 on the last sample. Chunks of 128
    // show that the fade continues across calls.
    StereoSignal y { std::vector<double> ((size_t) fade, 0.1), std::vector<double> ((size_t) fade, 0.1) };
    h.runStage (4, y, 128);
    EXPECT_EQ (h.chain().halo.crossfade, 0.0);
    EXPECT_EQ (h.chain().halo.route, 0); // applied on the next call, at zero

    // This call starts with the crossfade at zero, so the new route is taken first and the single
    // sample then raises the crossfade by one step of 1 / fade.
    StereoSignal one { { 0.1 }, { 0.1 } };
    h.runStage (4, one);
    EXPECT_EQ (h.chain().halo.route, 2);
    EXPECT_DOUBLE_EQ (h.chain().halo.crossfade, 1.0 / fade);
}

TEST (ColourStageFrame, MidAndSideRoutesAddTheWetToBothOrOppositeChannels)
{
    const auto tone = torvel::test::sine (9000.0, 48000.0, 0.4, 4800);
    std::vector<double> negated (tone.size());
    std::transform (tone.begin(), tone.end(), negated.begin(), [] (double v) { return -v; });

    struct Case { int route; bool sideOnlyInput; bool changed; };
    // Equal channels have no side signal and opposite channels have no mid. Route 1 therefore
    // changes the first kind alone and route 2 the second alone.
    const Case cases[] = { { 1, false, true }, { 2, false, false }, { 1, true, false }, { 2, true, true } };
    for (const auto& c : cases)
    {
        StageHarness h (1, { 5 }, 1.0);
        h.settings().routeSilk = c.route;
        h.prepare();
        StereoSignal x { tone, c.sideOnlyInput ? negated : tone };
        const auto input = x;
        h.runStage (5, x);

        const bool same = x.left == input.left && x.right == input.right;
        EXPECT_EQ (! same, c.changed) << "route " << c.route << (c.sideOnlyInput ? " side input" : " mono input");
        // Wet from the mid is added with equal signs and wet from the side with opposite signs, so
        // the right channel stays equal to the left or its exact negative.
        for (size_t i = 0; i < x.left.size(); ++i)
            ASSERT_EQ (x.right[i], c.sideOnlyInput ? -x.left[i] : x.left[i]) << i;
    }
}

TEST (ColourStageFrame, SpreadStaysOnTheSideAndTakesABandChangeAtZero)
{
    StageHarness h (2, { 3 }, 1.0);
    auto x = stereoSine (1000.0, h.rate(), 0.5, 8192);
    h.runStage (3, x);
    EXPECT_EQ (h.chain().spread.route, 2);
    EXPECT_EQ (h.chain().spread.crossfade, 1.0);

    h.settings().highBand = false;
    // The 8192 samples have to hold the fade out, the band switch at zero and the fade back in,
    // since the crossfade must read 1 again at the end.
    h.runStage (3, x);
    EXPECT_FALSE (h.chain().spread.band);
    EXPECT_EQ (h.chain().spread.route, 2);
    EXPECT_EQ (h.chain().spread.crossfade, 1.0);

    // While off the band changes on the next call, with no fade to wait for.
    h.settings().stageOn[3] = false;
    // Running the stage while it is off lets its crossfade reach zero before the band is
    // requested, so one sample is enough to apply it.
    h.runStage (3, x);
    h.settings().highBand = true;
    StereoSignal one { { 0.0 }, { 0.0 } };
    h.runStage (3, one);
    EXPECT_TRUE (h.chain().spread.band);
}

TEST (ColourStageFrame, SilkAtFullAmountLiftsTwelveKilohertzByThreeDecibels)
{
    StageHarness h (1, { 5 }, 1.0);
    const size_t length = 48000;
    auto x = stereoSine (12000.0, 48000.0, 0.25, length);
    // Replaces the right channel's 16.44 kHz tone, so both sides carry the same signal.
    x.right = x.left;
    h.runStage (5, x);

    // Amplitude over the last half, by correlation over whole periods (4 samples each).
    double c = 0.0, s = 0.0;
    // Skipping the first half leaves time to settle. The remaining 24000 samples are 6000 whole
    // periods, so the sine and cosine sums do not disturb each other.
    for (size_t i = length / 2; i < length; ++i)
    {
        const double phase = 2.0 * 3.141592653589793 * 12000.0 * (double) i / 48000.0;
        c += x.left[i] * std::cos (phase);
        s += x.left[i] * std::sin (phase);
    }
    // Combining both sums makes the result independent of the stage's phase shift. A sine of
    // amplitude A sums to A * 12000 here, which the factor 2 / 24000 turns back into A; a 3 dB
    // lift takes 0.25 to about 0.353.
    const double amplitude = 2.0 * std::hypot (c, s) / (double) (length / 2);
    EXPECT_NEAR (20.0 * std::log10 (amplitude / 0.25), 3.0, 0.05);
}
} // namespace
