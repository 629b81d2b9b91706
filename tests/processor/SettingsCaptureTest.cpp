/*
 * Checks how raw parameter values become the settings the engine works with, and how the stage
 * order is packed into one word. Raw values are floats in parameter units; the capture turns
 * percentages into fractions, choice indexes into counts or flags, and unusable numbers into
 * defaults. The stage order is no parameter: it lives in an atomic integer that is set from a list
 * of names and read back by both the capture and the name list.
 */
#include "Processor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class SettingsCapture : public ::testing::Test
{
protected:
    torvel::Processor processor;

    // Stores into the raw atomic directly, past the parameter's own snapping and clamping, so
    // values such as NaN, 7 on a three-entry list or 9.5 on a choice reach the capture as they
    // are.
    void setRaw (const char* id, float value) { processor.apvts.getRawParameterValue (id)->store (value); }
};

TEST_F (SettingsCapture, DefaultsConvertToEngineUnits)
{
    const auto s = processor.captureSettings();
    EXPECT_DOUBLE_EQ (s.heat, 0.15);
    EXPECT_DOUBLE_EQ (s.blend, 1.0);
    // Widened from the single-precision raw value, never re-rounded to -0.1.
    EXPECT_EQ (s.ceiling, (double) processor.apvts.getRawParameterValue ("adda_ceiling")->load());
    EXPECT_NEAR (s.ceiling, -0.1, 1e-6);
    // The choice index is an exponent: index 2 gives 2^2 = 4, and index 3 gives 8.
    EXPECT_EQ (s.factor, 4);
    EXPECT_EQ (s.bits, 32);
    EXPECT_TRUE (s.truePeak);
    EXPECT_TRUE (s.highBand);
    EXPECT_TRUE (s.link);
    EXPECT_TRUE (s.gainMatch);
    EXPECT_FALSE (s.bypass);
    EXPECT_EQ (s.elopThr, 2);
    EXPECT_EQ (s.fetThr, 8);
    EXPECT_EQ (s.fetRelease, 6);
    // By default slot and stage id are the same number, and all seven stages are on.
    for (int slot = 0; slot < 7; ++slot)
    {
        EXPECT_EQ (s.chain[slot], slot);
        EXPECT_TRUE (s.stageOn[slot]);
    }
}

TEST_F (SettingsCapture, ConvertsChoicesAndSwitches)
{
    setRaw ("quality", 3.0f);
    setRaw ("adda_bits", 1.0f);
    setRaw ("adda_limit", 1.0f);
    setRaw ("band", 0.0f);
    setRaw ("slam_link", 0.0f);
    setRaw ("route_foundation", 1.0f);
    setRaw ("adda_mode", 1.0f);
    setRaw ("circuit_prism", 3.0f);
    setRaw ("voice", 2.0f);
    setRaw ("on_halo", 0.0f);
    setRaw ("gainmatch", 0.5f); // exactly one half counts as off
    setRaw ("blend", 100.0f);

    const auto s = processor.captureSettings();
    EXPECT_EQ (s.factor, 8);
    EXPECT_EQ (s.bits, 24);
    EXPECT_FALSE (s.truePeak);
    EXPECT_FALSE (s.highBand);
    EXPECT_FALSE (s.link);
    EXPECT_EQ (s.routeFoundation, 1);
    EXPECT_EQ (s.addaMode, 1);
    EXPECT_EQ (s.circuit[2], 3);
    EXPECT_EQ (s.voice, 2);
    // Stages are numbered in default chain order, from body at 0 to preamp at 6, so halo is 4 and
    // its neighbour silk at 5 must stay on.
    EXPECT_FALSE (s.stageOn[4]);
    EXPECT_TRUE (s.stageOn[5]);
    EXPECT_FALSE (s.gainMatch);
    EXPECT_DOUBLE_EQ (s.blend, 1.0);
}

TEST_F (SettingsCapture, RoundsHalvesAwayFromZeroAndClampsToTheList)
{
    setRaw ("slam_release", 9.5f); // halves away from zero
    setRaw ("voice", 7.0f);        // beyond the list
    setRaw ("adda_sat", -3.0f);
    setRaw ("quality", 1.49f);
    const auto s = processor.captureSettings();
    // 9.5 becomes 10, 7 is held at the last voice index 2, -3 is raised to 0, and 1.49 rounds to
    // index 1 and so to a factor of 2.
    EXPECT_EQ (s.fetRelease, 10);
    EXPECT_EQ (s.voice, 2);
    EXPECT_EQ (s.addaSat, 0);
    EXPECT_EQ (s.factor, 2);
}

// Infinity is replaced and not clamped: heat at +inf reads as the default 0.15, not 1.0, and
// release at -inf as index 6, not 0.
TEST_F (SettingsCapture, NonFiniteRawValuesReadAsTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    setRaw ("input", nan);
    setRaw ("heat", inf);
    setRaw ("quality", nan);
    setRaw ("slam_release", -inf);
    setRaw ("bypass", nan);
    setRaw ("adda_ceiling", nan);

    const auto s = processor.captureSettings();
    EXPECT_DOUBLE_EQ (s.input, 0.0);
    EXPECT_DOUBLE_EQ (s.heat, 0.15);
    EXPECT_EQ (s.factor, 4);
    EXPECT_EQ (s.fetRelease, 6);
    EXPECT_FALSE (s.bypass);
    EXPECT_NEAR (s.ceiling, -0.1, 1e-6);
}

TEST_F (SettingsCapture, ChainWordsForTheDefaultAndPreampFirst)
{
    // The word holds three bits for each slot, with slot 0 lowest. The default order is 0 + 1*8 +
    // 2*64 + 3*512 + 4*4096 + 5*32768 + 6*262144 = 1754760. With preamp first, slot 0 holds 6 and
    // the others move up one slot, which gives 1455174.
    EXPECT_EQ (processor.chainOrder.load(), 1754760u);
    EXPECT_EQ (processor.getChainNames(), torvel::params::stageNames);

    const juce::StringArray preampFirst { "preamp", "body", "bond", "foundation", "spread", "halo", "silk" };
    processor.setChainFromNames (preampFirst);
    EXPECT_EQ (processor.chainOrder.load(), 1455174u);
    EXPECT_EQ (processor.getChainNames(), preampFirst);

    const int expected[] = { 6, 0, 1, 2, 3, 4, 5 };
    const auto s = processor.captureSettings();
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ (s.chain[slot], expected[slot]);
}

TEST_F (SettingsCapture, RejectedStageListsLeaveTheOrderIntact)
{
    const juce::StringArray preampFirst { "preamp", "body", "bond", "foundation", "spread", "halo", "silk" };
    // Starts from an order that is not the default, so that a rejected list which reset the chain
    // would be noticed as well as one that was partly applied.
    processor.setChainFromNames (preampFirst);

    const juce::StringArray rejected[] = {
        { "body", "bond", "foundation", "spread", "halo", "silk" },                     // six names
        { "body", "bond", "foundation", "spread", "halo", "silk", "preamp", "body" },   // eight
        { "body", "body", "foundation", "spread", "halo", "silk", "preamp" },           // a repeat
        { "Body", "bond", "foundation", "spread", "halo", "silk", "preamp" },           // wrong case
        { "body", "bond", "foundation", "spread", "halo", "silk", "" },                 // empty name
        { "body", "bond", "foundation", "spread", "halo", "silk", "shelf" },            // unknown
        {},
    };
    for (const auto& names : rejected)
    {
        processor.setChainFromNames (names);
        EXPECT_EQ (processor.chainOrder.load(), 1455174u) << names.joinIntoString (",");
    }
}

TEST_F (SettingsCapture, ChainIdSevenReadsAsAnEmptyName)
{
    // Slot 6 sits at bit 18 and held 6; or-ing in 7 makes it 7, the one three-bit value that has
    // no stage.
    processor.chainOrder.store (1754760u | (7u << 18));
    EXPECT_EQ (processor.getChainNames()[6], "");
}
} // namespace
