// The factory preset table. Values are in each parameter's own units; a
// choice or switch value carries its meaning in a trailing comment.
#include "FactoryPresets.h"

namespace torvel
{
// These seven ids are left out of every value list below, and a preset load keeps the user's
// setting for them. Since a parameter that a preset omits otherwise goes to its default, this list
// is what tells "not mentioned" apart from "leave alone": a preset without "trim" resets the trim,
// while one without "quality" keeps the oversampling choice. An id added here must not appear in a
// preset, and the array size, which the header repeats, has to grow with it. The ids are plain
// strings, so the compiler does not notice one that differs from the spelling in the parameter
// layout.
const std::array<const char*, 7> presetExcludedIds {
    "quality", "linear_phase", "latency_lock", "smooth", "bypass", "adda_bits", "adda_dither"
};

// Position is the program number, so inserting or reordering entries renumbers the programs after
// them. Too many entries fail to compile, but too few leave trailing presets with null text
// pointers. Omitted values come from the layout defaults: Warm Start is empty and gets heat 15,
// Clean Start must name heat 0, and Master Wide Mono Bass switches the mono maker on without a
// frequency and gets 120 Hz. Changing a default therefore changes the presets that omit it.
// Choices are zero-based indices, so reordering a choice list changes their meaning: slam_fet_thr
// 9 is +21 dBu, counted through 10, 12, 14, 15 and onward.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets {
    FactoryPreset { "Warm Start",
                    "Signature",
                    "The opening setting: every control at zero and your level kept, with a touch of HEAT for gentle Ember harmonics.",
                    {} },
    FactoryPreset { "Midnight Master",
                    "Signature",
                    "The design's first sound: warm Ember iron, tape bond and a gentle smile.",
                    {
                        { "blend", 85 },
                        { "body", 38 },
                        { "bond", 26 },
                        { "foundation", 42 },
                        { "halo", 28 },
                        { "heat", 46 },
                        { "input", -2 },
                        { "shelf", 1 }, // on
                        { "silk", 35 },
                        { "spread", 55 },
                        { "trim", 1.8 },
                    } },
    FactoryPreset { "Clean Start",
                    "Signature",
                    "Every colour control at zero and the bass shelf off: the circuit only, a blank page to build from.",
                    {
                        { "heat", 0 },
                    } },
    FactoryPreset { "Open Stage",
                    "Signature",
                    "Alloy B with silk on top and halo in the sides: open, airy and wide.",
                    {
                        { "blend", 70 },
                        { "body", 23 },
                        { "bond", 18 },
                        { "circuit_alloy", 1 }, // B
                        { "foundation", 18 },
                        { "halo", 22 },
                        { "heat", 28 },
                        { "input", -2 },
                        { "route_halo", 2 }, // Side
                        { "shelf", 1 }, // on
                        { "silk", 56 },
                        { "spread", 63 },
                        { "trim", 2.2 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Velvet Glue",
                    "Signature",
                    "Prism C, more body and bond, foundation in the mid: soft, thick and joined.",
                    {
                        { "blend", 77 },
                        { "body", 44 },
                        { "bond", 35 },
                        { "circuit_prism", 2 }, // C
                        { "foundation", 25 },
                        { "halo", 34 },
                        { "heat", 36 },
                        { "input", -2 },
                        { "route_foundation", 1 }, // Mid
                        { "shelf", 1 }, // on
                        { "silk", 27 },
                        { "spread", 30 },
                        { "trim", 2 },
                        { "voice", 2 }, // Prism
                    } },
    FactoryPreset { "Mix Bus Gentle Glue",
                    "Mix Bus",
                    "Light tape bond and Alloy iron: holds the mix together without changing its balance. Start here on any mix bus.",
                    {
                        { "blend", 80 },
                        { "body", 26 },
                        { "bond", 48 },
                        { "foundation", 24 },
                        { "halo", 18 },
                        { "heat", 30 },
                        { "shelf", 1 }, // on
                        { "silk", 24 },
                        { "spread", 48 },
                        { "trim", -0.5 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Mix Bus Warm Analog",
                    "Mix Bus",
                    "Ember driven harder, body bloom and a fuller low end: a warm console-and-tape sum.",
                    {
                        { "blend", 85 },
                        { "body", 52 },
                        { "bond", 42 },
                        { "circuit_ember", 1 }, // B
                        { "foundation", 46 },
                        { "halo", 26 },
                        { "heat", 58 },
                        { "shelf", 1 }, // on
                        { "silk", 22 },
                        { "spread", 40 },
                        { "trim", -0.5 },
                    } },
    FactoryPreset { "Mix Bus Modern Punch",
                    "Mix Bus",
                    "Alloy B, tight foundation and silk for a forward, punchy modern mix. Little tape, more clarity.",
                    {
                        { "blend", 90 },
                        { "body", 24 },
                        { "bond", 18 },
                        { "circuit_alloy", 1 }, // B
                        { "foundation", 50 },
                        { "halo", 20 },
                        { "heat", 40 },
                        { "shelf", 1 }, // on
                        { "silk", 44 },
                        { "spread", 60 },
                        { "trim", -0.6 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Mix Bus Wide and Airy",
                    "Mix Bus",
                    "Silk and halo only in the sides and a high-mid spread: more width and air while the centre stays put.",
                    {
                        { "blend", 85 },
                        { "body", 20 },
                        { "bond", 20 },
                        { "foundation", 30 },
                        { "halo", 40 },
                        { "heat", 26 },
                        { "route_foundation", 1 }, // Mid
                        { "route_halo", 2 }, // Side
                        { "route_silk", 2 }, // Side
                        { "shelf", 1 }, // on
                        { "silk", 54 },
                        { "spread", 78 },
                        { "trim", -0.5 },
                        { "voice", 2 }, // Prism
                    } },
    FactoryPreset { "Mix Bus Tape Sum",
                    "Mix Bus",
                    "Bond pushed like a 30 ips tape machine on the two-track: soft transients, round low end, slight top roll-off.",
                    {
                        { "blend", 90 },
                        { "body", 40 },
                        { "bond", 78 },
                        { "foundation", 36 },
                        { "halo", 22 },
                        { "heat", 36 },
                        { "shelf", 1 }, // on
                        { "silk", 30 },
                        { "spread", 44 },
                        { "trim", -0.5 },
                    } },
    FactoryPreset { "Mix Bus Night Drive",
                    "Mix Bus",
                    "Dense and dark for trap and reggaeton beats: heavy Ember iron, body and foundation, the top kept smooth.",
                    {
                        { "blend", 80 },
                        { "body", 60 },
                        { "bond", 50 },
                        { "circuit_ember", 3 }, // D
                        { "foundation", 58 },
                        { "halo", 30 },
                        { "heat", 66 },
                        { "shelf", 1 }, // on
                        { "silk", 14 },
                        { "spread", 36 },
                        { "trim", -0.5 },
                    } },
    FactoryPreset { "Master Streaming Clean",
                    "Master",
                    "Transparent polish for streaming, about +1.5 LU: light colour, the SLAM! barely moving and a -1 dBTP true-peak ceiling.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_drive", 25 },
                        { "adda_input", 1.9 },
                        { "blend", 70 },
                        { "body", 18 },
                        { "bond", 22 },
                        { "foundation", 22 },
                        { "halo", 16 },
                        { "heat", 22 },
                        { "shelf", 1 }, // on
                        { "silk", 26 },
                        { "slam_fet_thr", 9 }, // +21 dBu
                        { "spread", 50 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Master Loud and Clear",
                    "Master",
                    "A competitive, still open master: about +5 LU, the opto gluing 1-2 dB, the FET only on peaks, mono below 90 Hz, -1 dBTP.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_input", 6.5 },
                        { "adda_mono_hz", 90 },
                        { "adda_mono_on", 1 }, // on
                        { "blend", 75 },
                        { "body", 22 },
                        { "bond", 26 },
                        { "foundation", 30 },
                        { "halo", 18 },
                        { "heat", 30 },
                        { "shelf", 1 }, // on
                        { "silk", 32 },
                        { "slam_elop_thr", 4 }, // +16 dBu
                        { "slam_fet_thr", 10 }, // +22 dBu
                        { "slam_release", 5 }, // 100 ms
                        { "spread", 55 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Master Warm Analog Chain",
                    "Master",
                    "Ember iron into a driven AD/DA and the SLAM! opto at 3:1 with a 100 Hz side-chain: thick and warm, analog weight, soft top.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_drive", 60 },
                        { "adda_input", 5.2 },
                        { "blend", 85 },
                        { "body", 42 },
                        { "bond", 40 },
                        { "circuit_ember", 1 }, // B
                        { "foundation", 40 },
                        { "halo", 26 },
                        { "heat", 48 },
                        { "shelf", 1 }, // on
                        { "silk", 14 },
                        { "slam_elop_mode", 2 }, // 3:1
                        { "slam_sc", 1 }, // 100 Hz
                        { "spread", 44 },
                    } },
    FactoryPreset { "Master Urban Loud",
                    "Master",
                    "Loud trap and reggaeton master, about +7 LU: opto at 3:1, FET on peaks, +3 dB soft saturation, mono under 110 Hz, -0.8 dBTP.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -0.8 },
                        { "adda_drive", 45 },
                        { "adda_input", 8.7 },
                        { "adda_mono_hz", 110 },
                        { "adda_mono_on", 1 }, // on
                        { "adda_sat", 1 }, // +3 dB
                        { "blend", 85 },
                        { "body", 30 },
                        { "bond", 30 },
                        { "circuit_alloy", 1 }, // B
                        { "foundation", 44 },
                        { "halo", 18 },
                        { "heat", 38 },
                        { "shelf", 1 }, // on
                        { "silk", 36 },
                        { "slam_elop_mode", 2 }, // 3:1
                        { "slam_elop_thr", 6 }, // +18 dBu
                        { "slam_fet_thr", 10 }, // +22 dBu
                        { "slam_release", 4 }, // 75 ms
                        { "slam_sc", 1 }, // 100 Hz
                        { "spread", 58 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Master Gentle Polish",
                    "Master",
                    "Only the converter colour and a safety ceiling: for mixes that already sound finished.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_drive", 20 },
                        { "adda_input", 0.6 },
                        { "blend", 60 },
                        { "bond", 12 },
                        { "heat", 16 },
                        { "silk", 18 },
                        { "slam_on", 0 }, // off
                        { "spread", 40 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Master Wide Mono Bass",
                    "Master",
                    "A wider image with the low end in mono under 120 Hz: big stereo on top, solid centre below.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_drive", 30 },
                        { "adda_input", 3.2 },
                        { "adda_mono_on", 1 }, // on
                        { "adda_width", 1.15 },
                        { "adda_width_on", 1 }, // on
                        { "blend", 80 },
                        { "body", 20 },
                        { "bond", 20 },
                        { "foundation", 34 },
                        { "halo", 30 },
                        { "heat", 24 },
                        { "route_foundation", 1 }, // Mid
                        { "route_halo", 2 }, // Side
                        { "shelf", 1 }, // on
                        { "silk", 34 },
                        { "slam_fet_thr", 9 }, // +21 dBu
                        { "spread", 64 },
                        { "voice", 2 }, // Prism
                    } },
    FactoryPreset { "Drums Smash and Glue",
                    "Groups",
                    "Drum bus: driven Alloy iron, body and tape bond, blended back with the dry hits for punch.",
                    {
                        { "blend", 65 },
                        { "body", 62 },
                        { "bond", 58 },
                        { "circuit_alloy", 2 }, // C
                        { "foundation", 40 },
                        { "halo", 12 },
                        { "heat", 64 },
                        { "shelf", 1 }, // on
                        { "silk", 30 },
                        { "spread", 30 },
                        { "trim", -0.4 },
                        { "voice", 1 }, // Alloy
                    } },
    FactoryPreset { "Drums Tape Punch",
                    "Groups",
                    "Rounder drums: tape bond and Ember saturation take the edge off the transients, low end stays tight.",
                    {
                        { "blend", 80 },
                        { "body", 44 },
                        { "bond", 72 },
                        { "foundation", 30 },
                        { "halo", 10 },
                        { "heat", 48 },
                        { "shelf", 1 }, // on
                        { "silk", 20 },
                        { "spread", 24 },
                        { "trim", -0.4 },
                    } },
    FactoryPreset { "808 and Bass Weight",
                    "Groups",
                    "808 and bass bus: foundation and body in the mid for weight and harmonics that read on small speakers.",
                    {
                        { "blend", 85 },
                        { "body", 58 },
                        { "bond", 34 },
                        { "circuit_ember", 2 }, // C
                        { "foundation", 64 },
                        { "heat", 52 },
                        { "route_body", 1 }, // Mid
                        { "route_foundation", 1 }, // Mid
                        { "shelf", 1 }, // on
                        { "trim", -0.4 },
                    } },
    FactoryPreset { "Vocal Bus Silk",
                    "Groups",
                    "Vocal bus: Prism iron for density, silk and halo for presence and air, very little low-end colour.",
                    {
                        { "blend", 85 },
                        { "body", 20 },
                        { "bond", 22 },
                        { "circuit_prism", 1 }, // B
                        { "foundation", 8 },
                        { "halo", 36 },
                        { "heat", 34 },
                        { "silk", 48 },
                        { "spread", 34 },
                        { "trim", -0.1 },
                        { "voice", 2 }, // Prism
                    } },
    FactoryPreset { "Music Bed Wide",
                    "Groups",
                    "Pads, guitars and keys: spread and halo push them to the sides to leave the centre for vocals and kick.",
                    {
                        { "band", 0 }, // Low mid
                        { "blend", 85 },
                        { "body", 24 },
                        { "bond", 26 },
                        { "foundation", 20 },
                        { "halo", 42 },
                        { "heat", 26 },
                        { "route_halo", 2 }, // Side
                        { "route_silk", 2 }, // Side
                        { "shelf", 1 }, // on
                        { "silk", 34 },
                        { "spread", 80 },
                        { "trim", -0.7 },
                        { "voice", 2 }, // Prism
                    } },
    FactoryPreset { "Character Driven Iron",
                    "Character",
                    "Obvious colour: Ember D pushed hard, body bloom and FULL converter colour with +6 dB soft saturation.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -1 },
                        { "adda_drive", 70 },
                        { "adda_mode", 1 }, // FULL
                        { "adda_sat", 2 }, // +6 dB
                        { "blend", 90 },
                        { "body", 70 },
                        { "bond", 46 },
                        { "circuit_ember", 3 }, // D
                        { "foundation", 40 },
                        { "halo", 20 },
                        { "heat", 86 },
                        { "shelf", 1 }, // on
                        { "silk", 18 },
                        { "slam_on", 0 }, // off
                        { "spread", 40 },
                        { "trim", -7.1 },
                    } },
    FactoryPreset { "Utility AD/DA Only",
                    "Utility",
                    "The colour stages bypassed: only the converter colour and a -0.3 dBTP ceiling.",
                    {
                        { "adda", 1 }, // on
                        { "adda_ceiling", -0.3 },
                        { "heat", 0 },
                        { "on_body", 0 }, // off
                        { "on_bond", 0 }, // off
                        { "on_foundation", 0 }, // off
                        { "on_halo", 0 }, // off
                        { "on_preamp", 0 }, // off
                        { "on_silk", 0 }, // off
                        { "on_spread", 0 }, // off
                        { "slam_on", 0 }, // off
                        { "trim", 0.1 },
                    } },
    FactoryPreset { "Utility Safety Limiter",
                    "Utility",
                    "Nothing but a clean -1 dBTP true-peak ceiling: every stage and the converter colour off.",
                    {
                        { "adda", 1 }, // on
                        { "adda_capture", 0 }, // off
                        { "adda_ceiling", -1 },
                        { "heat", 0 },
                        { "on_body", 0 }, // off
                        { "on_bond", 0 }, // off
                        { "on_foundation", 0 }, // off
                        { "on_halo", 0 }, // off
                        { "on_preamp", 0 }, // off
                        { "on_silk", 0 }, // off
                        { "on_spread", 0 }, // off
                        { "slam_on", 0 }, // off
                    } },
};
} // namespace torvel
