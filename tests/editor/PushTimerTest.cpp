#include "BridgeFixture.h"
#include "MeterPayload.h"
#include "PageState.h"

using namespace torvel;
using torvel::testing::BridgeFixture;
using torvel::testing::HostRecorder;
using torvel::testing::publishedMeters;

namespace
{
void tick (BridgeFixture& f, int times = 1)
{
    for (int i = 0; i < times; ++i)
        f.bridge->timerTick();
}

// Ticks with a sample published before each, as while audio plays: every tick sends the meters.
void tickPlaying (BridgeFixture& f, int times = 1)
{
    for (int i = 0; i < times; ++i)
    {
        publishedMeters (f.processor).input.level = -12.0f;
        f.bridge->timerTick();
    }
}
}

TEST (PushTimer, SendsNothingAndResetsNothingBeforeHello)
{
    BridgeFixture f;
    auto meters = publishedMeters (f.processor);
    meters.input.level = -3.0f;
    meters.ceiling = 2.0f;

    tick (f, 4);
    EXPECT_TRUE (f.events.isEmpty());
    EXPECT_EQ (meters.input.level.exchange (-200.0f), -3.0f);
    EXPECT_EQ (meters.ceiling.exchange (0.0f), 2.0f);
}

TEST (PushTimer, MetersEveryTickStateOnlyOnEverySecondTickWhenItChanged)
{
    BridgeFixture f;
    f.call ("torvelHello");

    tickPlaying (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters" }));

    f.setUnits ("heat", 42.0f);            // automation: not the page's own edit
    tickPlaying (f);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters" }));
    tickPlaying (f);
    const auto events = f.takeEvents();
    ASSERT_EQ (events.size(), 2);
    EXPECT_TRUE (events[1].startsWith ("torvelState {\"v\":{\"input\":0.0,\"heat\":42.0,")) << events[1];

    f.setUnits ("adda_drive", 50.0f);
    tickPlaying (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters", "torvelAdda" }));

    // The page's own edits are already what it shows.
    f.call ("torvelSetState", "[{\"v\":{\"input\":30},\"quality\":\"8\xc3\x97\",\"chain\":[\"preamp\",\"body\",\"bond\","
                              "\"foundation\",\"spread\",\"halo\",\"silk\"],\"preset\":{\"kind\":\"User\",\"name\":\"Mine\"}}]");
    f.call ("torvelSetParam", "[\"adda_drive\",60]");
    f.call ("torvelView", "[\"adda\"]");
    tickPlaying (f, 4);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters", "torvelMeters", "torvelMeters" }));
    EXPECT_EQ (f.bridge->getSentStateJson(), singleLineJson (uiState (f.processor)));
}

TEST (PushTimer, ARepeatOfTheMetersWithNoReadingIsLeftOutWhileTheFaceplateShows)
{
    BridgeFixture f;
    auto meters = publishedMeters (f.processor);
    const juce::StringArray once { "torvelMeters" }, none;
    f.call ("torvelHello");

    // Nothing played: the first payload goes, its repeats do not.
    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
    tick (f, 3);
    EXPECT_EQ (f.takeEventIds(), none);

    // A reading goes, also when it repeats the last one; the first payload without one goes too.
    for (const float level : { -6.0f, -6.0f })
    {
        meters.input.level = level;
        tick (f);
        EXPECT_EQ (f.takeEventIds(), once);
    }

    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
    tick (f);
    EXPECT_EQ (f.takeEventIds(), none);

    // Anything else that changes goes: a hold, a cleared hold, the limiter's reduction.
    meters.output.truePeak = -1.0f;
    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
    f.call ("torvelClearPeak", "[\"both\"]");
    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
    meters.ceiling = 0.5f;
    tick (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters" })) << "the reduction, then its reset to 0";

    // On the AD/DA screen every payload goes; back on the faceplate repeats are left out again.
    f.call ("torvelView", "[\"adda\"]");
    tick (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters" }));
    f.call ("torvelView", "[\"main\"]");
    tick (f, 2);
    EXPECT_EQ (f.takeEventIds(), none);

    // A payload dropped while the view is hidden is sent again once it shows; a page that says
    // Hello again gets the meters at once.
    meters.output.truePeak = -2.0f;
    f.pageHidden = true;
    tick (f);
    f.pageHidden = false;
    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
    f.call ("torvelHello");
    tick (f);
    EXPECT_EQ (f.takeEventIds(), once);
}

TEST (PushTimer, RevisionMoveResendsStateAndAddaAndAChangedView)
{
    BridgeFixture f;
    f.call ("torvelHello");
    f.call ("torvelView", "[\"adda\"]");

    f.processor.stateRevision += 1;        // as a restore does, with nothing else changed
    tick (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters", "torvelState", "torvelAdda" }));

    {
        const juce::SpinLock::ScopedLockType lock (f.processor.presetInfo.lock);
        f.processor.presetInfo.view = "main";
    }
    tick (f, 2);                           // the view is looked at only when the revision moves
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters" }));

    f.processor.setCurrentProgram (1);     // a program change moves the revision
    tick (f, 2);
    const auto events = f.takeEvents();
    ASSERT_EQ (events.size(), 5);
    EXPECT_TRUE (events[2].startsWith ("torvelState ") && events[2].endsWith ("\"preset\":{\"kind\":\"Factory\",\"name\":\"Midnight Master\"}}"));
    EXPECT_EQ (events[4], "torvelView \"main\"");
}

TEST (PushTimer, MeterPayloadRoundsReadsOnceAndSendsSilenceAsNull)
{
    BridgeFixture f;
    auto meters = publishedMeters (f.processor);
    meters.input.level = -3.456f;
    meters.input.bar = -1.25f;
    meters.input.truePeak = -0.004f;
    meters.input.lufs = -14.0f;
    meters.output.level = -199.0f;
    meters.output.bar = -198.99f;
    meters.output.truePeak = -200.0f;
    meters.output.lufs = -23.456f;
    meters.elop = 1.005f;
    meters.fet = -2.5f;
    meters.elopNeedle = 0.12345f;
    meters.fetNeedle = 3.0005f;
    meters.ceiling = 1.5f;
    meters.gainMatch = -0.125f;

    EXPECT_EQ (singleLineJson (makeMeterPayload (f.processor)),
               "{\"input\":{\"level\":-3.46,\"bar\":-1.25,\"truePeak\":-0.0,\"lufs\":-14.0},"
               "\"output\":{\"level\":null,\"bar\":-198.99,\"truePeak\":null,\"lufs\":-23.46},"
               "\"elop\":1.0,\"fet\":-2.5,\"elopNeedle\":0.123,\"fetNeedle\":3.0,\"ceiling\":1.5,\"gainMatch\":-0.13,"
               "\"latency\":0,\"rate\":0.0,\"factor\":1}");

    // Level, bar and the limiter's reduction are what arrived since the last read.
    EXPECT_EQ (singleLineJson (makeMeterPayload (f.processor)),
               "{\"input\":{\"level\":null,\"bar\":null,\"truePeak\":-0.0,\"lufs\":-14.0},"
               "\"output\":{\"level\":null,\"bar\":null,\"truePeak\":null,\"lufs\":-23.46},"
               "\"elop\":1.0,\"fet\":-2.5,\"elopNeedle\":0.123,\"fetNeedle\":3.0,\"ceiling\":0.0,\"gainMatch\":-0.13,"
               "\"latency\":0,\"rate\":0.0,\"factor\":1}");
}

TEST (PushTimer, MeterPayloadCarriesTheFactorInForceAndTheReportedLatency)
{
    BridgeFixture f;
    f.setUnits ("quality", 3.0f); // 8x asked for: 4x at 96 kHz
    f.processor.prepareToPlay (96000.0, 512);

    auto payload = makeMeterPayload (f.processor);
    EXPECT_EQ ((int) payload["factor"], 4);
    EXPECT_EQ ((int) payload["latency"], f.processor.getLatencySamples());

    // 2x at 96 kHz runs at 1x; the factor changes only once the fade to
    // silence has reached its bottom and the engine has switched.
    f.setUnits ("quality", 1.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    f.processor.processBlock (buffer, midi);
    EXPECT_EQ ((int) makeMeterPayload (f.processor)["factor"], 4);
    for (int block = 0; block < 4; ++block)
        f.processor.processBlock (buffer, midi);
    EXPECT_EQ ((int) makeMeterPayload (f.processor)["factor"], 1);
}

TEST (PushTimer, APageThatEndsLeavesNoGestureOpenAndItsSuccessorStartsFromTheProcessorsStateThen)
{
    BridgeFixture f;
    HostRecorder host (f.processor);
    const int heat = f.processor.apvts.getParameter ("heat")->getParameterIndex();
    f.call ("torvelHello");
    f.call ("torvelGesture", "[\"begin\",\"heat\"]");
    tick (f, 3);
    f.takeEvents();

    // The web process dies in the middle of a drag.
    f.bridge->pageEnded();
    EXPECT_EQ (host.gestures, (std::vector<int> { heat, -1 - heat }));
    EXPECT_TRUE (f.bridge->getOpenGestures().isEmpty());
    EXPECT_FALSE (f.bridge->isPageReady());

    // Nothing is sent while no page is there, whatever changes meanwhile.
    f.setUnits ("heat", 61.0f);
    tick (f, 4);
    EXPECT_TRUE (f.events.isEmpty());

    // The new page says Hello and sees heat at 61; the timer starts counting afresh.
    const auto hello = juce::JSON::parse (f.call ("torvelHello"));
    EXPECT_EQ ((double) hello["state"]["v"]["heat"], 61.0);
    tickPlaying (f, 2);
    EXPECT_EQ (f.takeEventIds(), juce::StringArray ({ "torvelMeters", "torvelMeters" }));
}
