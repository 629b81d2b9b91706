/*
 * Pins down the JSON that describes the plugin to its page: the main state, the AD/DA state and
 * the reply to the page's Hello. Some tests read a real processor through BridgeFixture; the
 * rounding test calls makePageState() with a getter over a map, so that it can feed exact and
 * out-of-range values. Results are compared as key lists or as single-line JSON, which makes key
 * order, decimals and escapes part of what is checked. A change to any of these has to be made
 * here and in the page together.
 */
#include "BridgeFixture.h"
#include "FactoryPresets.h"
#include "PageState.h"

#include <map>

using namespace torvel;
using torvel::testing::BridgeFixture;

namespace
{
// Lists the keys in the order the object holds them; a var that is not an object gives an empty
// list, so a missing part fails the comparison instead of crashing.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());

    return keys;
}

// Ids missing from the map read as 1, so a test names just the values it cares about. The lambda
// holds its own copy of the map and can outlive the argument.
ValueGetter getterOf (std::map<juce::String, float> values)
{
    return [values] (const juce::String& id)
    {
        const auto found = values.find (id);
        return found != values.end() ? found->second : 1.0f;
    };
}
}

TEST (PageState, ObjectsCarryTheirKeysInWireOrder)
{
    BridgeFixture f;
    // Puts preamp first, unlike the default order, where it is last. The factory entries checked
    // below would show it if they took their chain from the processor.
    f.processor.setChainFromNames ({ "preamp", "body", "bond", "foundation", "spread", "halo", "silk" });

    const auto state = uiState (f.processor);
    EXPECT_EQ (keysOf (state), juce::StringArray ({ "v", "voice", "circuits", "routes", "band", "gainmatch", "bypass", "shelf",
                                                    "chain", "off", "quality", "linear", "latency", "smooth", "preset" }));
    EXPECT_EQ (keysOf (state["v"]), continuousParamIds);
    EXPECT_EQ (keysOf (state["circuits"]), juce::StringArray ({ "Ember", "Alloy", "Prism" }));
    EXPECT_EQ (keysOf (state["routes"]), juce::StringArray ({ "body", "foundation", "silk", "halo" }));
    EXPECT_EQ (keysOf (state["preset"]), juce::StringArray ({ "kind", "name" }));
    EXPECT_EQ (state["chain"][0].toString(), "preamp");

    EXPECT_EQ (keysOf (addaState (f.processor)),
               juce::StringArray ({ "adda", "adda_input", "adda_capture", "adda_drive", "adda_mode", "adda_sat",
                                    "adda_width_on", "adda_width", "adda_mono_on", "adda_mono_hz", "adda_ceiling",
                                    "adda_limit", "adda_bits", "adda_dither", "slam_on", "slam_elop_thr", "slam_elop_mode",
                                    "slam_sc", "slam_output", "slam_fet_thr", "slam_fet_mode", "slam_attack",
                                    "slam_release", "slam_link" }));

    const auto hello = f.bridge->helloReply();
    EXPECT_EQ (keysOf (hello), juce::StringArray ({ "state", "adda", "factory", "view", "version", "host", "format" }));

    const auto* factory = hello["factory"].getArray();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->size(), 25);

    for (int i = 0; i < factory->size(); ++i)
    {
        const auto& entry = factory->getReference (i);
        EXPECT_EQ (keysOf (entry), juce::StringArray ({ "name", "group", "note", "state" }));
        EXPECT_EQ (entry["name"].toString(), juce::String (juce::CharPointer_UTF8 (factoryPresets[(size_t) i].name)));
        // A factory entry's state has the same keys in the same order as the live one.
        EXPECT_EQ (keysOf (entry["state"]), keysOf (state));
        // Factory entries always carry the default order, whatever the processor's.
        EXPECT_EQ (singleLineJson (entry["state"]["chain"]),
                   "[\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\",\"preamp\"]");
        // The name goes through singleLineJson() too, so letters it escapes look the same on both
        // sides.
        EXPECT_EQ (singleLineJson (entry["state"]["preset"]), "{\"kind\":\"Factory\",\"name\":" + singleLineJson (entry["name"]) + "}");
    }
}

TEST (PageState, ValuesAreRoundedHalfAwayFromZeroAndNamedExactly)
{
    // Ties go away from zero: -1.25 gives -1.3 and 0.25 gives 0.3, while -0.04 keeps its sign as
    // -0.0. Choices are rounded and then held within their list: circuit_ember 3.4 gives D,
    // circuit_alloy -1 gives A and circuit_prism 9 gives D.
    const auto state = makePageState (getterOf ({ { "input", -1.25f }, { "heat", 12.34f }, { "body", 0.05f }, { "foundation", 0.0f },
                                                  { "silk", 99.95f } /* the float just below 99.95 */, { "halo", -0.04f }, { "bond", 0.25f }, { "spread", 50.0f },
                                                  { "blend", 100.0f }, { "trim", 24.0f },
                                                  { "voice", 2.0f }, { "circuit_ember", 3.4f }, { "circuit_alloy", -1.0f },
                                                  { "circuit_prism", 9.0f }, { "route_body", 1.6f }, { "route_foundation", 2.0f },
                                                  { "route_silk", 0.0f }, { "route_halo", 2.0f }, { "band", 0.0f },
                                                  { "gainmatch", 0.51f }, { "bypass", 0.5f }, { "shelf", 0.0f },
                                                  { "on_body", 0.0f }, { "on_silk", 0.49f }, { "on_halo", 0.5f },
                                                  { "quality", 3.0f }, { "linear_phase", 1.0f }, { "latency_lock", 0.0f },
                                                  { "smooth", 1.0f } }),
                                      { "silk", "preamp", "body", "bond", "foundation", "spread", "halo" },
                                      "User", juce::CharPointer_UTF8 ("Bass \xe2\x80\xa8 \"</script>\" \x07"));

    // Index 2 means Mid for foundation but Side for body and halo, so the routes do not share one
    // list. At exactly 0.5 bypass is false, yet halo is missing from "off" and so counts as on.
    // Unlike PageScript::toJson(), singleLineJson() leaves "</script>" as it is.
    EXPECT_EQ (singleLineJson (state),
               "{\"v\":{\"input\":-1.3,\"heat\":12.3,\"body\":0.1,\"foundation\":0.0,\"silk\":99.9,\"halo\":-0.0,"
               "\"bond\":0.3,\"spread\":50.0,\"blend\":100.0,\"trim\":24.0},"
               "\"voice\":\"Prism\",\"circuits\":{\"Ember\":\"D\",\"Alloy\":\"A\",\"Prism\":\"D\"},"
               "\"routes\":{\"body\":\"Side\",\"foundation\":\"Mid\",\"silk\":\"Stereo\",\"halo\":\"Side\"},"
               "\"band\":\"Low mid\",\"gainmatch\":true,\"bypass\":false,\"shelf\":false,"
               "\"chain\":[\"silk\",\"preamp\",\"body\",\"bond\",\"foundation\",\"spread\",\"halo\"],"
               "\"off\":[\"body\",\"silk\"],\"quality\":\"8\\u00d7\",\"linear\":true,\"latency\":false,\"smooth\":true,"
               "\"preset\":{\"kind\":\"User\",\"name\":\"Bass \\u2028 \\\"</script>\\\" \\u0007\"}}");

    EXPECT_EQ (makePageState (getterOf ({ { "quality", 0.0f } }), {}, "Factory", "x")["quality"].toString(),
               juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")));
    // With no values given, each on_ parameter reads 1 from getterOf(), so nothing is listed as
    // off.
    EXPECT_EQ (makePageState (getterOf ({}), {}, "Factory", "x")["off"].size(), 0);
}

TEST (PageState, AddaValuesAreInTheirOwnUnits)
{
    BridgeFixture f;
    f.setUnits ("slam_output", 3.456f);
    const auto adda = addaState (f.processor);

    EXPECT_EQ (singleLineJson (adda["adda_ceiling"]), "-0.1");
    EXPECT_EQ (singleLineJson (adda["adda_width"]), "1.0");
    EXPECT_EQ (singleLineJson (adda["slam_release"]), "6.0");
    // slam_on goes out as the number 1.0, where the main state writes bypass as true or false.
    EXPECT_EQ (singleLineJson (adda["slam_on"]), "1.0");
    EXPECT_EQ (singleLineJson (adda["slam_output"]), "3.5"); // the parameter keeps tenths
}

TEST (PageState, HelloNamesHostAndFormatAndRemembersWhatThePageGot)
{
    BridgeFixture f;
    const auto hello = f.bridge->helloReply();

    EXPECT_EQ (hello["view"].toString(), "main");
    EXPECT_EQ (hello["version"].toString(), "1.2.0");
    EXPECT_EQ (hello["host"].toString(), "Unknown");
    EXPECT_EQ (hello["format"].toString(), "Undefined");
    // The bridge keeps the JSON it has just sent, in the same form as a fresh one, so that the
    // push timer can tell whether anything changed since.
    EXPECT_EQ (f.bridge->getSentStateJson(), singleLineJson (uiState (f.processor)));
    EXPECT_EQ (f.bridge->getSentAddaJson(), singleLineJson (addaState (f.processor)));

    // JUCE hands this type to processors as they are constructed, so it has to be set before the
    // fixture exists.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    {
        BridgeFixture standalone;
        EXPECT_EQ (standalone.bridge->helloReply()["format"].toString(), "Standalone");
    }
    // Put back so that processors built by later tests in this run report Undefined again.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}
