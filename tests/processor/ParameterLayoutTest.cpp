/*
 * Pins the parameter set that hosts and saved sessions depend on: ids, order, ranges, defaults and
 * displayed texts. One hand-written table states what is expected, and the main test walks it in
 * step with the processor's own parameter list, so a row's position matters as much as its
 * content. The remaining tests cover the separate order of raw values, the text conversion away
 * from the defaults, and the threshold choices. A deliberate change to a parameter has to be made
 * in the table as well.
 */
#include "Processor.h"

#include <gtest/gtest.h>

namespace
{
enum class Kind { floating, choice, boolean };

// One row of the table. A choice stores its last index as the maximum, so a list of twelve
// thresholds has the range 0 to 11, and a switch has the range 0 to 1.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, step; // floats: range and step; choices: last index in maximum
    float defaultValue;           // parameter units (choices: index; bools: 0/1)
    const char* label;
    const char* defaultText;
};

// Short aliases keep a table row on one line.
constexpr auto F = Kind::floating;
constexpr auto C = Kind::choice;
constexpr auto B = Kind::boolean;

// The whole table in layout order, with the text each parameter shows at its default.
const Expected table[] = {
    { "input", "Input", F, -24, 24, 0.1f, 0, "dB", "0.0 dB" },
    { "voice", "Preamp", C, 0, 2, 1, 0, "", "Ember" },
    { "circuit_ember", "Circuit (Ember)", C, 0, 3, 1, 0, "", "A" },
    { "circuit_alloy", "Circuit (Alloy)", C, 0, 3, 1, 0, "", "A" },
    { "circuit_prism", "Circuit (Prism)", C, 0, 3, 1, 0, "", "A" },
    { "heat", "Heat", F, 0, 100, 0.1f, 15, "%", "15.0 %" },
    { "body", "Body", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "foundation", "Foundation", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "silk", "Silk", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "halo", "Halo", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "bond", "Bond", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "spread", "Spread", F, 0, 100, 0.1f, 0, "%", "0.0 %" },
    { "route_body", "Body route", C, 0, 2, 1, 0, "", "Stereo" },
    { "route_foundation", "Foundation route", C, 0, 1, 1, 0, "", "Stereo" },
    { "route_silk", "Silk route", C, 0, 2, 1, 0, "", "Stereo" },
    { "route_halo", "Halo route", C, 0, 2, 1, 0, "", "Stereo" },
    { "band", "Spread band", C, 0, 1, 1, 1, "", "High mid" },
    { "gainmatch", "Gain Match", B, 0, 1, 1, 1, "", "On" },
    { "shelf", "Bass Shelf", B, 0, 1, 1, 0, "", "Off" },
    { "blend", "Blend", F, 0, 100, 0.1f, 100, "%", "100.0 %" },
    { "trim", "Trim", F, -24, 24, 0.1f, 0, "dB", "0.0 dB" },
    { "on_body", "Body in", B, 0, 1, 1, 1, "", "On" },
    { "on_bond", "Bond in", B, 0, 1, 1, 1, "", "On" },
    { "on_foundation", "Foundation in", B, 0, 1, 1, 1, "", "On" },
    { "on_spread", "Spread in", B, 0, 1, 1, 1, "", "On" },
    { "on_halo", "Halo in", B, 0, 1, 1, 1, "", "On" },
    { "on_silk", "Silk in", B, 0, 1, 1, 1, "", "On" },
    { "on_preamp", "Preamp in", B, 0, 1, 1, 1, "", "On" },
    { "quality", "Oversampling", C, 0, 3, 1, 2, "", "4x" },
    { "latency_lock", "Latency Lock", B, 0, 1, 1, 0, "", "Off" },
    { "smooth", "Smooth Transients", B, 0, 1, 1, 0, "", "Off" },
    { "bypass", "Bypass", B, 0, 1, 1, 0, "", "Off" },
    { "adda", "AD/DA", B, 0, 1, 1, 0, "", "Off" },
    { "adda_input", "AD/DA Input", F, -24, 24, 0.1f, 0, "dB", "0.0 dB" },
    { "adda_capture", "AD/DA Capture", B, 0, 1, 1, 1, "", "On" },
    { "adda_drive", "AD/DA Drive", F, 0, 100, 0.1f, 35, "%", "35.0 %" },
    { "adda_mode", "AD/DA Mode", C, 0, 1, 1, 0, "", "LITE" },
    { "adda_sat", "Soft Saturation", C, 0, 2, 1, 0, "", "Off" },
    { "adda_width_on", "Width", B, 0, 1, 1, 0, "", "Off" },
    { "adda_width", "Stereo Width", F, 0, 2, 0.01f, 1, "", "1.00" },
    { "adda_mono_on", "Mono Maker", B, 0, 1, 1, 0, "", "Off" },
    { "adda_mono_hz", "Mono Below", F, 20, 500, 1, 120, "Hz", "120 Hz" },
    { "adda_ceiling", "Ceiling", F, -24, 0, 0.1f, -0.1f, "dBTP", "-0.1 dB" },
    { "adda_limit", "Limiter Mode", C, 0, 1, 1, 0, "", "TRUE PEAK" },
    { "adda_bits", "Bit Depth", C, 0, 2, 1, 2, "", "32-bit float" },
    { "adda_dither", "Dither", C, 0, 3, 1, 0, "", "None" },
    { "slam_on", "SLAM!", B, 0, 1, 1, 1, "", "On" },
    { "slam_elop_thr", "ELOP Threshold", C, 0, 11, 1, 2, "", "+14 dBu" },
    { "slam_elop_mode", "ELOP Mode", C, 0, 4, 1, 1, "", "2:1" },
    { "slam_sc", "ELOP Side-chain", C, 0, 2, 1, 0, "", "FLAT" },
    { "slam_output", "SLAM Output", F, 0, 8, 0.1f, 0, "dB", "0.0 dB" },
    { "slam_fet_thr", "FET Threshold", C, 0, 11, 1, 8, "", "+20 dBu" },
    { "slam_fet_mode", "FET Mode", C, 0, 4, 1, 1, "", "NORM" },
    { "slam_attack", "FET Attack", C, 0, 2, 1, 1, "", "F 1 ms" },
    { "slam_release", "FET Release", C, 0, 10, 1, 6, "", "200 ms" },
    { "slam_link", "Link", C, 0, 1, 1, 1, "", "STEREO" },
    { "linear_phase", "Linear Phase", B, 0, 1, 1, 0, "", "Off" },
};

// GoogleTest builds a new fixture for each test, so a test starts with a processor whose
// parameters are all at their defaults and cannot see values set by another.
class ParameterLayout : public ::testing::Test
{
protected:
    torvel::Processor processor;
};

// Compares parameters by position and not by id, so swapping two of them fails at both places even
// when each is otherwise correct. Values are left untouched, which is why the current text can be
// compared with the default text at the end of the loop.
TEST_F (ParameterLayout, HoldsEveryParameterInOrderWithItsRangeDefaultAndText)
{
    const auto& parameters = processor.getParameters();
    // Both sizes are asserted before the loop because it indexes the two lists with the same
    // counter up to 57; a shorter list would otherwise be read past its end.
    ASSERT_EQ (parameters.size(), 57);
    ASSERT_EQ (std::size (table), 57u);
    // The tree must stay flat: no parameter groups are expected.
    EXPECT_EQ (processor.getParameterTree().getSubgroups (false).size(), 0);

    for (int index = 0; index < 57; ++index)
    {
        const auto& want = table[index];
        SCOPED_TRACE (want.id);
        // The parameter list is typed on the base class, while ids, ranges and version hints need
        // the ranged type. The assertion stops the test before a null pointer is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), want.id);
        EXPECT_EQ (parameter->getName (100), want.name);
        EXPECT_EQ (parameter->getLabel(), want.label);
        // JUCE uses the version hint to keep Audio Unit parameter order stable when parameters are
        // added later. Only linear_phase carries 2, and it also stands last in the table.
        EXPECT_EQ (parameter->getVersionHint(), juce::String (want.id) == "linear_phase" ? 2 : 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());

        const auto& range = parameter->getNormalisableRange();
        // Limits are in parameter units, and a skew of 1 means a linear mapping: on the -24 to 24
        // range a normalised 0.75 is 12.
        EXPECT_FLOAT_EQ (range.start, want.minimum);
        EXPECT_FLOAT_EQ (range.end, want.maximum);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        if (want.kind == Kind::floating)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
            // The step is compared for floats only; the 1 given in choice and switch rows is not
            // checked.
            EXPECT_FLOAT_EQ (range.interval, want.step);
        }
        else if (want.kind == Kind::choice)
            EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameter), nullptr);
        else
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);

        // The framework snaps defaults to the step in single precision (-0.1 reads -0.10000038).
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), want.defaultValue, 1e-5);
        EXPECT_EQ (parameter->getCurrentValueAsText(), want.defaultText);
    }
}

// Looks ids up through the Raw enum, since code that reads raw values by enum position gets the
// wrong parameter if the enum and the id array drift apart. The layout table cannot show this,
// because it has an order of its own with linear_phase at the end.
TEST_F (ParameterLayout, RawValueOrderPutsLinearPhaseAfterQuality)
{
    using torvel::params::Raw;
    const auto& ids = torvel::params::rawParameterIds;
    EXPECT_STREQ (ids[(size_t) Raw::quality], "quality");
    EXPECT_STREQ (ids[(size_t) Raw::linearPhase], "linear_phase");
    EXPECT_STREQ (ids[(size_t) Raw::latencyLock], "latency_lock");
    EXPECT_STREQ (ids[(size_t) Raw::slamLink], "slam_link");

    std::set<juce::String> distinct (ids.begin(), ids.end());
    // 57 distinct ids that each resolve to a parameter cover the whole layout once, given that it
    // holds 57 parameters. A duplicate would shrink the set and leave some parameter without an
    // entry.
    EXPECT_EQ (distinct.size(), 57u);
    for (const auto* id : ids)
        EXPECT_NE (processor.apvts.getParameter (id), nullptr) << id;
}

// One conversion to check, with the value in parameter units; for a choice that is the index into
// its list.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

TEST_F (ParameterLayout, ValueTextsMatchTheirRules)
{
    const TextCase cases[] = {
        { "input", 0.0f, "0.0 dB" },
        { "input", 2.5f, "+2.5 dB" },
        { "trim", -0.1f, "-0.1 dB" },
        { "adda_ceiling", -0.1f, "-0.1 dB" }, // label dBTP, text dB
        { "heat", 15.0f, "15.0 %" },
        { "blend", 46.0f, "46.0 %" },
        { "adda_width", 1.0f, "1.00" },
        { "adda_width", 0.07f, "0.07" },
        { "adda_mono_hz", 120.0f, "120 Hz" },
        { "slam_release", 10.0f, "2 s" },
        { "slam_elop_thr", 11.0f, "OUT" },
        { "slam_fet_thr", 11.0f, "OUT" },
        { "slam_fet_thr", 3.0f, "+15 dBu" },
        { "adda_dither", 3.0f, "Quillon" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        // Goes through the normalised value as a host does, so single-precision rounding is part
        // of the test: a width of 0.07 on the 0 to 2 range becomes about 0.035 and must still
        // print as 0.07.
        const auto normalised = parameter->convertTo0to1 (c.value);
        EXPECT_EQ (parameter->getText (normalised, 100), c.text) << c.id << " at " << c.value;
    }

    // Off-step values, as typed text or automation may hand them to the functions.
    using namespace torvel::params;
    EXPECT_EQ (decibelsToText (0.04f, 0), "+0.0 dB"); // positive but rounds to zero
    EXPECT_EQ (hertzToText (120.5f, 0), "120 Hz");    // halves to even
    EXPECT_EQ (hertzToText (121.5f, 0), "122 Hz");
    EXPECT_EQ (hertzToText (120.6f, 0), "121 Hz");    // rounds, never truncates
    EXPECT_EQ (hertzToText (499.7f, 0), "500 Hz");
}

// A choice is held as an index, so the list's order and length give stored values their meaning.
// Inserting +11 dBu after +10 would move each later entry up by one, and the default index 2 would
// then read +12 dBu instead of +14 dBu.
TEST_F (ParameterLayout, ThresholdListsSkipElevenAndThirteen)
{
    auto* threshold = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("slam_elop_thr"));
    ASSERT_NE (threshold, nullptr);
    const juce::StringArray expected { "+10 dBu", "+12 dBu", "+14 dBu", "+15 dBu", "+16 dBu", "+17 dBu",
                                       "+18 dBu", "+19 dBu", "+20 dBu", "+21 dBu", "+22 dBu", "OUT" };
    EXPECT_EQ (threshold->choices, expected);
}
} // namespace
