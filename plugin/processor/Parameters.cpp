/*
 * Defines the plugin's parameters for the host: their ids, ranges, defaults, choice texts and
 * displayed values. createLayout() passes each definition through a small helper that builds a
 * JUCE parameter and hands its ownership to the layout. The choice lists at the top give the
 * stored indices their meaning, and the text functions turn plain values into display strings. The
 * ids also stand in a separate array, so adding, removing or renaming a parameter means changing
 * both that array and the layout. The string arrays are built during static initialisation, so
 * createLayout() must not be called from another file's static initialiser.
 */
#include "Parameters.h"

#include <cmath>

namespace torvel::params
{
// In this and the following lists the position is the value: presets, defaults and saved state
// refer to a choice by its zero-based index. Reordering a list changes what existing sessions
// select. Changing its length also shifts host automation, because JUCE spreads the indices evenly
// over 0 to 1: with three voices Alloy sits at 0.5, with four it would sit at one third.
const juce::StringArray voiceChoices { "Ember", "Alloy", "Prism" };
// Shared by the three circuit parameters, one for each voice, so each voice keeps its own variant
// while another is selected.
const juce::StringArray circuitVariantChoices { "A", "B", "C", "D" };
// The order matches the route numbers of the colour stages, where 0 is Stereo, 1 is Mid and 2 is
// Side.
const juce::StringArray routeChoices { "Stereo", "Mid", "Side" };
// A shorter list with the same first two indices as routeChoices, so 0 and 1 mean the same for
// either list and index 2 cannot be selected here.
const juce::StringArray foundationRouteChoices { "Stereo", "Mid" };
const juce::StringArray bandChoices { "Low mid", "High mid" };
// Each step doubles the factor, so the factor is 2 to the power of the index: index 2 gives 4x and
// index 3 gives 8x.
const juce::StringArray oversamplingChoices { "1x", "2x", "4x", "8x" };
const juce::StringArray addaModeChoices { "LITE", "FULL" };
const juce::StringArray saturationChoices { "Off", "+3 dB", "+6 dB" };
const juce::StringArray limiterModeChoices { "TRUE PEAK", "LOW LATENCY" };
const juce::StringArray bitDepthChoices { "16-bit", "24-bit", "32-bit float" };
const juce::StringArray ditherChoices { "None", "TPDF", "HP Shaped", "Quillon" };
const juce::StringArray elopModeChoices { "AUTO HF", "2:1", "3:1", "5:1", "10:1" };
const juce::StringArray sideChainChoices { "FLAT", "100 Hz", "200 Hz" };
const juce::StringArray fetModeChoices { "50 %", "NORM", "LP LIM", "BOTH", "CLIP +18" };
const juce::StringArray fetAttackChoices { "VF 0.1 ms", "F 1 ms", "M 10 ms" };
// The release times start at index 1 because "CLIP" takes index 0: 75 ms is index 4, 100 ms is 5
// and 200 ms is 6.
const juce::StringArray fetReleaseChoices { "CLIP", "10 ms", "25 ms", "50 ms", "75 ms", "100 ms",
                                            "200 ms", "500 ms", "1 s", "1.5 s", "2 s" };
const juce::StringArray linkChoices { "DUAL", "STEREO" };

// Lower-case stems from which createLayout() forms the "on_" ids and the switch names. Their order
// is the order in which those switches join the layout, and it agrees with the "on_" entries in
// rawParameterIds.
const juce::StringArray stageNames { "body", "bond", "foundation", "spread", "halo", "silk", "preamp" };

// Holds the same 57 ids as createLayout(), but an index here is not always a layout position.
// "linear_phase" follows "quality" at index 29 here, while the layout adds it last, at 56;
// "latency_lock" up to "slam_link" therefore stand one place later here than there. Look
// parameters up by id when going between the two. If numParameters exceeds the number of entries,
// the rest are null pointers.
const std::array<const char*, numParameters> rawParameterIds {
    "input", "voice", "circuit_ember", "circuit_alloy", "circuit_prism", "heat", "body", "foundation", "silk",
    "halo", "bond", "spread", "route_body", "route_foundation", "route_silk", "route_halo", "band", "gainmatch",
    "shelf", "blend", "trim", "on_body", "on_bond", "on_foundation", "on_spread", "on_halo", "on_silk",
    "on_preamp", "quality", "linear_phase", "latency_lock", "smooth", "bypass", "adda", "adda_input",
    "adda_capture", "adda_drive", "adda_mode", "adda_sat", "adda_width_on", "adda_width", "adda_mono_on",
    "adda_mono_hz", "adda_ceiling", "adda_limit", "adda_bits", "adda_dither", "slam_on", "slam_elop_thr",
    "slam_elop_mode", "slam_sc", "slam_output", "slam_fet_thr", "slam_fet_mode", "slam_attack", "slam_release",
    "slam_link"
};

juce::String decibelsToText (float value, int)
{
    return (value > 0.0f ? "+" : "") + juce::String ((double) value, 1) + " dB";
}

// The value is already in percent, from 0 to 100, and is not scaled: 15 gives "15.0 %".
juce::String percentToText (float value, int)
{
    return juce::String ((double) value, 1) + " %";
}

// Serves the stereo width, a plain factor without a unit. Two decimals match its 0.01 step, so
// neighbouring values such as 1.14 and 1.15 read differently.
juce::String twoDecimalsToText (float value, int)
{
    return juce::String ((double) value, 2);
}

// Whole hertz suit the parameter's step of 1, so rounding matters just for a value that lies off
// that grid, for example 90.5, which reads "90 Hz".
juce::String hertzToText (float value, int)
{
    // The framework writes no decimals without rounding; round to nearest, halves to even.
    return juce::String (std::nearbyint ((double) value), 0) + " Hz";
}

// Takes the range and default in plain units. The range is linear, without skew, and snaps to the
// given step, so with a minimum of -24 and a step of 0.1 a value of 1.83 becomes 1.8. The default
// has to lie within the range.
void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                        const juce::String& id,
                        const juce::String& name,
                        ValueToText valueToText,
                        const juce::String& label,
                        float minimum,
                        float maximum,
                        float step,
                        float defaultValue)
{
    // The layout takes ownership of the parameter. The 1 is the version hint, which Audio Unit
    // hosts use for parameter order: a parameter added in a later release needs a higher hint to
    // avoid displacing the earlier ones. This helper has no argument for it, unlike addChoice()
    // and addBool().
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 },
        name,
        juce::NormalisableRange<float> (minimum, maximum, step),
        defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (std::move (valueToText))));
}

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // defaultIndex counts from zero and has to be within choices. The list is copied into the
    // parameter, so a temporary or local list is fine.
    void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                    const juce::StringArray& choices, int defaultIndex, int versionHint = 1)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, versionHint },
                                                                  name, choices, defaultIndex));
    }

    // The version hint comes last and defaults to 1, so just a parameter introduced later has to
    // spell it out.
    void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue,
                  int versionHint = 1)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint },
                                                                name, defaultValue));
    }

    // Builds the twelve entries shared by the two threshold parameters. Indices 0 to 10 are levels
    // and index 11 is "OUT", so code that turns an index into a level must handle the last one
    // separately.
    juce::StringArray makeThresholdChoices()
    {
        juce::StringArray choices;
        // The levels are not evenly spaced: they rise by 2 up to 14 and by 1 from there. An index
        // therefore has no simple formula; 2 is +14 dBu, 4 is +16 dBu and 8 is +20 dBu.
        for (int dbu : { 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22 })
            choices.add ("+" + juce::String (dbu) + " dBu");
        // Kept at the end so that the level indices used by presets and defaults start at zero.
        choices.add ("OUT");
        return choices;
    }
} // namespace

// Returns a fresh set of parameters on each call. The order of the calls below is the order the
// host sees, so new parameters belong at the end. Ids must be unique, and they are the keys of
// saved state, so a renamed id loses its stored value, whereas a display name can change without
// that effect.
juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    Layout layout;

    addFloatParameter (layout, "input", "Input", decibelsToText, "dB", -24.0f, 24.0f, 0.1f, 0.0f);
    addChoice (layout, "voice", "Preamp", voiceChoices, 0);
    addChoice (layout, "circuit_ember", "Circuit (Ember)", circuitVariantChoices, 0);
    addChoice (layout, "circuit_alloy", "Circuit (Alloy)", circuitVariantChoices, 0);
    addChoice (layout, "circuit_prism", "Circuit (Prism)", circuitVariantChoices, 0);
    // Heat is the one colour amount that does not start at zero, which is why a preset without
    // colour has to set it to 0 itself.
    addFloatParameter (layout, "heat", "Heat", percentToText, "%", 0.0f, 100.0f, 0.1f, 15.0f);
    addFloatParameter (layout, "body", "Body", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addFloatParameter (layout, "foundation", "Foundation", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addFloatParameter (layout, "silk", "Silk", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addFloatParameter (layout, "halo", "Halo", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addFloatParameter (layout, "bond", "Bond", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addFloatParameter (layout, "spread", "Spread", percentToText, "%", 0.0f, 100.0f, 0.1f, 0.0f);
    addChoice (layout, "route_body", "Body route", routeChoices, 0);
    addChoice (layout, "route_foundation", "Foundation route", foundationRouteChoices, 0);
    addChoice (layout, "route_silk", "Silk route", routeChoices, 0);
    addChoice (layout, "route_halo", "Halo route", routeChoices, 0);
    // The default is index 1, "High mid"; a preset that wants the lower band names "band" with 0.
    addChoice (layout, "band", "Spread band", bandChoices, 1);
    addBool (layout, "gainmatch", "Gain Match", true);
    addBool (layout, "shelf", "Bass Shelf", false);
    addFloatParameter (layout, "blend", "Blend", percentToText, "%", 0.0f, 100.0f, 0.1f, 100.0f);
    addFloatParameter (layout, "trim", "Trim", decibelsToText, "dB", -24.0f, 24.0f, 0.1f, 0.0f);

    // Forms one switch for each stage, on by default: "body" becomes the id "on_body" and the name
    // "Body in". Since the ids come from stageNames, renaming a stem there changes a parameter id.
    for (const auto& stage : stageNames)
        addBool (layout, "on_" + stage, stage.substring (0, 1).toUpperCase() + stage.substring (1) + " in", true);

    // Index 2 selects 4x as the default.
    addChoice (layout, "quality", "Oversampling", oversamplingChoices, 2);
    addBool (layout, "latency_lock", "Latency Lock", false);
    addBool (layout, "smooth", "Smooth Transients", false);
    addBool (layout, "bypass", "Bypass", false);
    addBool (layout, "adda", "AD/DA", false);
    addFloatParameter (layout, "adda_input", "AD/DA Input", decibelsToText, "dB", -24.0f, 24.0f, 0.1f, 0.0f);
    addBool (layout, "adda_capture", "AD/DA Capture", true);
    addFloatParameter (layout, "adda_drive", "AD/DA Drive", percentToText, "%", 0.0f, 100.0f, 0.1f, 35.0f);
    addChoice (layout, "adda_mode", "AD/DA Mode", addaModeChoices, 0);
    addChoice (layout, "adda_sat", "Soft Saturation", saturationChoices, 0);
    addBool (layout, "adda_width_on", "Width", false);
    addFloatParameter (layout, "adda_width", "Stereo Width", twoDecimalsToText, {}, 0.0f, 2.0f, 0.01f, 1.0f);
    addBool (layout, "adda_mono_on", "Mono Maker", false);
    addFloatParameter (layout, "adda_mono_hz", "Mono Below", hertzToText, "Hz", 20.0f, 500.0f, 1.0f, 120.0f);
    // The upper limit is 0, so the ceiling can be lowered but not raised above full scale; the
    // default sits 0.1 below it.
    addFloatParameter (layout, "adda_ceiling", "Ceiling", decibelsToText, "dBTP", -24.0f, 0.0f, 0.1f, -0.1f);
    addChoice (layout, "adda_limit", "Limiter Mode", limiterModeChoices, 0);
    // Index 2 makes 32-bit float the default, and the dither that follows defaults to "None".
    addChoice (layout, "adda_bits", "Bit Depth", bitDepthChoices, 2);
    addChoice (layout, "adda_dither", "Dither", ditherChoices, 0);

    // Built once and used for both threshold parameters, so the same index means the same level in
    // each.
    const auto thresholdChoices = makeThresholdChoices();
    // On by default, so a preset that switches "adda" on but wants this section out has to name
    // "slam_on" with 0.
    addBool (layout, "slam_on", "SLAM!", true);
    // Index 2 is +14 dBu, while the FET threshold below starts at index 8, +20 dBu, 6 dB higher.
    addChoice (layout, "slam_elop_thr", "ELOP Threshold", thresholdChoices, 2);
    addChoice (layout, "slam_elop_mode", "ELOP Mode", elopModeChoices, 1);
    addChoice (layout, "slam_sc", "ELOP Side-chain", sideChainChoices, 0);
    addFloatParameter (layout, "slam_output", "SLAM Output", decibelsToText, "dB", 0.0f, 8.0f, 0.1f, 0.0f);
    addChoice (layout, "slam_fet_thr", "FET Threshold", thresholdChoices, 8);
    addChoice (layout, "slam_fet_mode", "FET Mode", fetModeChoices, 1);
    addChoice (layout, "slam_attack", "FET Attack", fetAttackChoices, 1);
    // Index 6 is 200 ms, because "CLIP" occupies index 0.
    addChoice (layout, "slam_release", "FET Release", fetReleaseChoices, 6);
    addChoice (layout, "slam_link", "Link", linkChoices, 1);
    // Added last and with version hint 2, so the parameters with hint 1 keep their positions in
    // the host. Moving it up beside "quality" would shift the 27 parameters between them.
    addBool (layout, "linear_phase", "Linear Phase", false, 2);

    return layout;
}
} // namespace torvel::params
