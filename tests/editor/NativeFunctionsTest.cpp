/*
 * Calls the functions offered to the page, by name and with their arguments as JSON text, then
 * checks the reply, the processor's values and what the host was told. BridgeFixture supplies the
 * processor, bridge and view, while a HostRecorder made before the calls collects parameter
 * changes, gestures and notices. Where nothing may change, everything() is taken before and after
 * and compared. Calls within one test share a processor, so many table rows rest on what the row
 * before left behind, and their order matters.
 */
#include "BridgeFixture.h"
#include "Editor.h"
#include "PageState.h"

using namespace torvel;
using torvel::testing::BridgeFixture;
using torvel::testing::publishedMeters;
using torvel::testing::HostRecorder;

namespace
{
/** Every parameter value, the chain and the preset reference, as one text. */
juce::String everything (Processor& processor)
{
    juce::String text;

    // A parameter that is not a RangedAudioParameter has no paramID to print here and is passed
    // over.
    for (auto* each : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each))
            text << parameter->paramID << "=" << parameter->getValue() << " ";

    // The lock is held until the returned text is built, so kind, name and view belong together.
    // getChainNames() runs under it too and must not take the same lock, as a juce::SpinLock
    // cannot be entered twice by one thread.
    const juce::SpinLock::ScopedLockType lock (processor.presetInfo.lock);
    return text + processor.getChainNames().joinIntoString (",") + " " + processor.presetInfo.kind + "/"
         + processor.presetInfo.name + " " + processor.presetInfo.view;
}

// The multiplication sign as UTF-8 bytes, wrapped because juce::String expects a plain char
// pointer to hold ASCII. The quality names use this sign, not the letter x.
const juce::String times (juce::CharPointer_UTF8 ("\xc3\x97"));
}

//==============================================================================
TEST (NativeFunctions, EveryFunctionAnswersOnceAndUnusableArgumentsChangeNothing)
{
    BridgeFixture f;
    HostRecorder host (f.processor);
    const auto before = everything (f.processor);

    // The reply must be the same for all the argument lists below. torvelResize answers with the
    // width in force, so 1110 shows that "900" as text, or a number followed by more values, is
    // refused and not clamped.
    const std::pair<const char*, const char*> expected[] = {
        { "torvelSetState", "true" }, { "torvelSetParam", "false" }, { "torvelGesture", "true" },
        { "torvelPresets", "null" }, { "torvelPresetAdda", "true" }, { "torvelResize", "1110" },
        { "torvelClearPeak", "true" }, { "torvelView", "true" },
    };

    // The last two cannot be read at all (the framework's JSON reader takes no
    // \u0000): the same replies, and nothing changes.
    for (const auto* params : { "[]", "[null]", "[1,2,3]", "[[]]", "[\"x\",{}]", "[true]", "[\"900\"]", "[\"adda\\u0000\"]",
                                "[{\"v\":{\"heat\":99},\"preset\":{\"kind\":\"User\",\"name\":\"nul\\u0000name\"}}]" })
        for (const auto& [name, reply] : expected)
            EXPECT_EQ (f.call (name, params), reply) << name << " " << params;

    EXPECT_FALSE (f.bridge->isPageReady());
    // Hello needs no readable argument: it still answers with the full state, and only then does
    // the page count as ready.
    EXPECT_TRUE (f.call ("torvelHello", "[\"\\u0000\"]").startsWith ("{\"state\":{\"v\":{"));
    EXPECT_TRUE (f.bridge->isPageReady());
    // Compared after the hello, so this also shows that the hello itself changes no value.
    EXPECT_EQ (everything (f.processor), before);
    EXPECT_TRUE (host.changed.empty() && host.gestures.empty() && host.notices.empty());
    EXPECT_FALSE (f.presetsFile.exists());
}

TEST (NativeFunctions, SetStateTakesOnlyExactTypesAndNames)
{
    BridgeFixture f;
    HostRecorder host (f.processor);
    const auto before = everything (f.processor);
    const auto name61 = juce::String::repeatedString ("n", 61);

    // Each diff is wrong in one respect, often a small one: the letter x in "4x", "prism" without
    // its capital, "Low Mid" for "Low mid", 0 where a bool belongs, a chain one name short, or a
    // chain with "silk" twice.
    for (const auto* diff : { "{\"quality\":\"4x\"}", "{\"quality\":2}", "{\"gainmatch\":0}", "{\"bypass\":\"true\"}",
                              "{\"voice\":\"prism\"}", "{\"circuits\":{\"Ember\":1}}", "{\"routes\":{\"foundation\":\"Side\"}}",
                              "{\"band\":\"Low Mid\"}", "{\"chain\":[\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\"]}",
                              "{\"chain\":[\"silk\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\",\"preamp\"]}",
                              "{\"chain\":\"body\"}", "{\"off\":\"body\"}", "{\"preset\":{\"kind\":\"factory\",\"name\":\"Warm\"}}",
                              "{\"preset\":{\"kind\":\"User\",\"name\":\"\"}}", "{\"v\":[1,2]}", "{\"v\":{\"adda_drive\":3}}" })
    {
        // The reply is "true" even for a diff that is refused, so only the comparison of values
        // below can tell.
        EXPECT_EQ (f.call ("torvelSetState", juce::String ("[") + diff + "]"), "true") << diff;
        EXPECT_EQ (everything (f.processor), before) << diff;
    }

    // 61 characters is one too many for a preset name; a later test has a name of 60 accepted.
    EXPECT_EQ (f.call ("torvelSetState", "[{\"preset\":{\"kind\":\"User\",\"name\":\"" + name61 + "\"}}]"), "true");
    EXPECT_EQ (everything (f.processor), before);
    EXPECT_TRUE (host.changed.empty() && host.notices.empty());
}

TEST (NativeFunctions, SetStateClampsNumbersBeyondAFloatAndIgnoresOnesThatAreNotFinite)
{
    BridgeFixture f;

    // The rows run in order on one parameter with the range 0 to 100. 1e39 is beyond a float but
    // finite, so it clamps to 100, and -1e39 clamps to 0. 1e999 is infinite even as a double and
    // is ignored, which leaves the 0 from the row before. In the same way "nan" leaves the 100 set
    // by "3e38".
    for (const auto& [heat, units] : { std::pair { "1e39", 100.0f }, std::pair { "-1e39", 0.0f }, std::pair { "1e999", 0.0f },
                                       std::pair { "\"1e999\"", 0.0f }, std::pair { "\"3e38\"", 100.0f },
                                       std::pair { "\"nan\"", 100.0f }, std::pair { "-1.7976931348623157e308", 0.0f } })
    {
        EXPECT_EQ (f.call ("torvelSetState", juce::String ("[{\"v\":{\"heat\":") + heat + "}}]"), "true") << heat;
        EXPECT_EQ (f.units ("heat"), units) << heat;
    }
}

TEST (NativeFunctions, SetStateAppliesEachKeyAndTellsTheHostOncePerChainOrPresetChange)
{
    BridgeFixture f;
    HostRecorder host (f.processor);
    const auto name60 = juce::String::repeatedString ("n", 60);

    f.call ("torvelSetState", "[{\"quality\":\"4" + times + "\",\"v\":{\"input\":30,\"heat\":\"12.5\"},\"voice\":\"Prism\","
                              "\"circuits\":{\"Alloy\":\"C\"},\"routes\":{\"foundation\":\"Mid\"},\"band\":\"Low mid\","
                              "\"smooth\":true,\"gainmatch\":false,\"off\":[\"silk\",\"nope\",3]}]");
    // Names are stored as numbers: the quality "4×" is 2, circuit "C" is 2, route "Mid" is 1 and
    // band "Low mid" is 0.
    EXPECT_EQ (f.units ("quality"), 2.0f);
    // 30 was asked for, and 24 is the top of the range.
    EXPECT_EQ (f.units ("input"), 24.0f);
    // Here a number written as text is accepted, which torvelSetParam refuses.
    EXPECT_EQ (f.units ("heat"), 12.5f);
    EXPECT_EQ (f.units ("voice"), 2.0f);
    EXPECT_EQ (f.units ("circuit_alloy"), 2.0f);
    EXPECT_EQ (f.units ("route_foundation"), 1.0f);
    EXPECT_EQ (f.units ("band"), 0.0f);
    EXPECT_EQ (f.units ("smooth"), 1.0f);
    EXPECT_EQ (f.units ("gainmatch"), 0.0f);
    // "off" takes the names it knows and skips the rest, so "nope" and 3 do not spoil the entry
    // for "silk".
    EXPECT_EQ (f.units ("on_silk"), 0.0f);
    EXPECT_EQ (f.units ("on_body"), 1.0f);
    // Plain parameter changes send no notice; those are kept for the chain and the preset.
    EXPECT_TRUE (host.notices.empty());

    // The list states everything that is off, so an empty one turns "silk" on again.
    f.call ("torvelSetState", "[{\"off\":[]}]");
    EXPECT_EQ (f.units ("on_silk"), 1.0f);

    f.call ("torvelSetState", "[{\"chain\":[\"preamp\",\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\"],"
                              "\"preset\":{\"kind\":\"User\",\"name\":\"" + name60 + "\"}}]");
    EXPECT_EQ (f.processor.getChainNames()[0], "preamp");
    EXPECT_EQ (f.processor.presetInfo.name, name60);
    // Chain and preset changed in the same call, yet the host gets one notice for both. The
    // assertion also guards the index below.
    ASSERT_EQ (host.notices.size(), 1u);
    EXPECT_TRUE (host.notices[0].programChanged && host.notices[0].nonParameterStateChanged);
    EXPECT_FALSE (host.notices[0].latencyChanged || host.notices[0].parameterInfoChanged);

    // The same chain and preset again change nothing, so the host hears nothing.
    f.call ("torvelSetState", "[{\"chain\":[\"preamp\",\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\"],"
                              "\"preset\":{\"kind\":\"User\",\"name\":\"" + name60 + "\"}}]");
    f.call ("torvelSetState", "[{\"preset\":{\"kind\":\"Factory\",\"name\":\"Midnight Master\"}}]");
    // One notice from the first change, none from the repeat and one from the factory preset.
    EXPECT_EQ (host.notices.size(), 2u);
}

TEST (NativeFunctions, ParameterWritesLieInsideGesturesAndTinyMovesStayHome)
{
    BridgeFixture f;
    HostRecorder host (f.processor);
    const int heat = f.processor.apvts.getParameter ("heat")->getParameterIndex();

    f.call ("torvelSetState", "[{\"v\":{\"heat\":40}}]");
    // The recorder notes a begin as the parameter's index and an end as -1 - index, so even index
    // 0 has an end of its own, -1. A write outside an open gesture gets a begin and an end around
    // it.
    EXPECT_EQ (host.gestures, (std::vector<int> { heat, -1 - heat }));

    f.call ("torvelSetState", "[{\"v\":{\"heat\":40.00001}}]");   // under a millionth of the range
    // The move is 0.00001 in a range of 100, a ten-millionth of it, so the count stays at the one
    // change from the write of 40.
    EXPECT_EQ (host.changed.size(), 1u);

    host.gestures.clear();
    EXPECT_EQ (f.call ("torvelGesture", "[\"end\",\"heat\"]"), "true");       // no begin: nothing
    EXPECT_EQ (f.call ("torvelGesture", "[\"begin\",\"heat\"]"), "true");
    EXPECT_EQ (f.call ("torvelGesture", "[\"begin\",\"heat\"]"), "true");     // already open
    EXPECT_EQ (f.call ("torvelGesture", "[\"begin\",\"nothing_here\"]"), "true");
    f.call ("torvelSetState", "[{\"v\":{\"heat\":50}}]");
    f.call ("torvelSetState", "[{\"v\":{\"heat\":60}}]");
    // One begin is all the host hears: the early end, the second begin and the unknown id add
    // nothing, and the two writes use the gesture already open.
    EXPECT_EQ (host.gestures, (std::vector<int> { heat }));
    EXPECT_EQ (f.bridge->getOpenGestures(), juce::StringArray { "heat" });
    EXPECT_EQ (f.units ("heat"), 60.0f);

    EXPECT_EQ (f.call ("torvelGesture", "[\"done\",\"heat\"]"), "true");    // any phase but begin ends it
    EXPECT_EQ (host.gestures, (std::vector<int> { heat, -1 - heat }));
    EXPECT_TRUE (f.bridge->getOpenGestures().isEmpty());
}

TEST (NativeFunctions, GesturesThePageLeftOpenEndWithTheEditor)
{
    Processor processor;
    HostRecorder host (processor);
    const int trim = processor.apvts.getParameter ("trim")->getParameterIndex();
    const int input = processor.apvts.getParameter ("adda_input")->getParameterIndex();
    {
        // The editor lives only in this inner block, while the processor and recorder outlive it,
        // so what its destruction sends is still recorded.
        Editor editor (processor);
        for (auto& entry : editor.getPageBridge().nativeFunctions())
            if (entry.name.toString() == "torvelGesture")
                for (const auto* id : { "trim", "adda_input" })
                    entry.function ({ "begin", id }, [] (const juce::var&) {});
    }
    // Neither gesture was ended by the page; the editor ends both, in the order they were begun.
    EXPECT_EQ (host.gestures, (std::vector<int> { trim, input, -1 - trim, -1 - input }));
}

TEST (NativeFunctions, SetParamWritesOnlyTheAddaScreensParameters)
{
    BridgeFixture f;
    // Starts from a known 0, so that the row writing true is seen to change it.
    f.setUnits ("slam_link", 0.0f);
    f.bridge->helloReply();

    // id names the parameter read back afterwards. It differs from the one in params where that
    // does not exist, as with "adda_nothing".
    struct Case { const char* params; const char* reply; const char* id; float units; };
    // The rows build on each other: "50" as text is refused and leaves 35, then the number 50 is
    // taken. The last row still reads -24 because the row before it clamped to that value and
    // 1e999 is refused.
    const Case cases[] = {
        { "[\"input\",3]", "false", "input", 0.0f },
        { "[\"adda_drive\",\"50\"]", "false", "adda_drive", 35.0f },
        { "[\"adda_drive\",50]", "true", "adda_drive", 50.0f },
        { "[\"slam_link\",true]", "true", "slam_link", 1.0f },
        { "[\"adda_ceiling\",-99]", "true", "adda_ceiling", -24.0f },
        { "[\"adda_nothing\",1]", "false", "adda", 0.0f },
        { "[\"adda\",1,2]", "false", "adda", 0.0f },
        { "[\"adda\",null]", "false", "adda", 0.0f },
        { "[\"adda_input\",1e39]", "true", "adda_input", 24.0f },   // beyond a float: clamped first
        { "[\"adda_input\",-1e39]", "true", "adda_input", -24.0f },
        { "[\"adda_input\",1e999]", "false", "adda_input", -24.0f }, // not finite: refused
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (f.call ("torvelSetParam", c.params), c.reply) << c.params;
        EXPECT_EQ (f.units (c.id), c.units) << c.params;
    }

    // The page's own writes are what it already shows: nothing comes back.
    EXPECT_EQ (f.bridge->getSentAddaJson(), singleLineJson (addaState (f.processor)));
}

TEST (NativeFunctions, ClearPeakClearsTheHoldsItNames)
{
    BridgeFixture f;
    auto meters = publishedMeters (f.processor);

    for (const auto& [which, inputCleared, outputCleared] : { std::tuple { "\"input\"", true, false },
                                                              std::tuple { "\"output\"", false, true },
                                                              std::tuple { "\"both\"", true, true },
                                                              std::tuple { "", true, true } })
    {
        // Both sides are set back in each round, so no round can pass on what the one before it
        // cleared.
        for (auto* side : { &meters.input, &meters.output })
        {
            side->truePeak = -1.0f;
            side->resetRequested = false;
        }

        EXPECT_EQ (f.call ("torvelClearPeak", juce::String ("[") + which + "]"), "true");
        // A cleared hold reads -200 and has its reset requested; the side that was not named keeps
        // its -1 and gets no request.
        EXPECT_EQ (meters.input.truePeak.load(), inputCleared ? -200.0f : -1.0f) << which;
        EXPECT_EQ (meters.input.resetRequested.load(), inputCleared) << which;
        EXPECT_EQ (meters.output.truePeak.load(), outputCleared ? -200.0f : -1.0f) << which;
        EXPECT_EQ (meters.output.resetRequested.load(), outputCleared) << which;
    }
}

TEST (NativeFunctions, PresetAddaLoadsOnlyTheAddaSection)
{
    BridgeFixture f;

    f.call ("torvelPresetAdda", "[{\"kind\":\"User\",\"name\":\"Mine\",\"adda\":{\"adda_drive\":70,\"adda_bits\":0,"
                                "\"adda_dither\":2,\"input\":9,\"slam_on\":false,\"adda_width\":\"2\",\"adda_ceiling\":-3}}]");
    EXPECT_EQ (f.units ("adda_drive"), 70.0f);
    // The section is not just the names beginning with "adda": slam_on is part of it and is
    // switched off.
    EXPECT_EQ (f.units ("slam_on"), 0.0f);
    EXPECT_EQ (f.units ("adda_ceiling"), -3.0f);
    // Some of the preset's values are not taken over: bits reads 2 where 0 was given, and dither 0
    // where 2 was given. "input" lies outside the section, and the width came as text.
    EXPECT_EQ (f.units ("adda_bits"), 2.0f);
    EXPECT_EQ (f.units ("adda_dither"), 0.0f);
    EXPECT_EQ (f.units ("input"), 0.0f);
    EXPECT_EQ (f.units ("adda_width"), 1.0f);

    const auto before = everything (f.processor);
    // Neither call loads a preset: the first names a factory preset that does not exist, and the
    // second spells its kind "user" without the capital.
    f.call ("torvelPresetAdda", "[{\"kind\":\"Factory\",\"name\":\"No Such Preset\"}]");
    f.call ("torvelPresetAdda", "[{\"kind\":\"user\",\"adda\":{\"adda_drive\":10}}]");
    EXPECT_EQ (everything (f.processor), before);

    // A factory preset resets the section to its own values and nothing else.
    f.setUnits ("heat", 77.0f);
    f.call ("torvelPresetAdda", "[{\"kind\":\"Factory\",\"name\":\"Warm Start\"}]");
    // Back from the 70 loaded above, as slam_on is from 0, while heat keeps the 77 set just before
    // the call.
    EXPECT_EQ (f.units ("adda_drive"), 35.0f);
    EXPECT_EQ (f.units ("slam_on"), 1.0f);
    EXPECT_EQ (f.units ("heat"), 77.0f);
}

TEST (NativeFunctions, ViewIsStoredAndTheHostToldOnlyOfAChange)
{
    BridgeFixture f;
    HostRecorder host (f.processor);

    // notices is a running total. The first "adda" is a change and counts 1, and its repeat adds
    // none. "ADDA" does not match exactly and falls back to "main", which is a change again and
    // makes 2.
    for (const auto& [argument, stored, notices] : { std::tuple { "\"adda\"", "adda", 1u }, std::tuple { "\"adda\"", "adda", 1u },
                                                     std::tuple { "\"ADDA\"", "main", 2u }, std::tuple { "", "main", 2u } })
    {
        EXPECT_EQ (f.call ("torvelView", juce::String ("[") + argument + "]"), "true");
        EXPECT_EQ (currentView (f.processor), stored);
        EXPECT_EQ (f.bridge->getSentView(), stored);
        EXPECT_EQ (host.notices.size(), notices);
    }

    // The view is stored without counting as a new revision of the state.
    EXPECT_EQ (f.processor.stateRevision.load(), 0);
}

TEST (NativeFunctions, ResizeKeepsTheAspectWithinLimits)
{
    BridgeFixture f;

    // The limits are half and one and a half times 1586 x 992, so 100 gives 793 x 496 and 5000
    // gives 2379 x 1488. 1200.5 rounds up to 1201, and 1201 * 992 / 1586 is about 751. Text, true
    // and the infinite 1e999 are refused and leave the size from the row before, while 1e300 and
    // 1e39 are finite and clamp to the largest size.
    for (const auto& [argument, width, height] : { std::tuple { "100", 793, 496 }, std::tuple { "5000", 2379, 1488 },
                                                   std::tuple { "1586.4", 1586, 992 }, std::tuple { "\"1200\"", 1586, 992 },
                                                   std::tuple { "true", 1586, 992 }, std::tuple { "1e300", 2379, 1488 },
                                                   std::tuple { "1200.5", 1201, 751 }, std::tuple { "-1e39", 793, 496 },
                                                   std::tuple { "1e999", 793, 496 }, std::tuple { "1e39", 2379, 1488 } })
    {
        // The reply is the width now in force, which for a refused argument is the old one.
        EXPECT_EQ (f.call ("torvelResize", juce::String ("[") + argument + "]"), juce::String (width)) << argument;
        EXPECT_EQ (f.view.getWidth(), width) << argument;
        EXPECT_EQ (f.view.getHeight(), height) << argument;
        // Resizing leaves the view's top left corner where it was.
        EXPECT_EQ (f.view.getPosition(), juce::Point<int> (10, 20));
    }
}
