// A processor as the page meets it in the Hello reply: its state (a factory
// preset with the chain reordered and one stage off) and a two-entry factory
// list, for tests in either engine; and preset lists as long as a user meets.
"use strict";

const hostState = {
    v: { input: -1, heat: 70, body: 10, foundation: 20, silk: 30, halo: 40, bond: 50, spread: 60, blend: 90, trim: 0 },
    voice: "Alloy", circuits: { Ember: "A", Alloy: "B", Prism: "A" },
    routes: { body: "Stereo", foundation: "Mid", silk: "Stereo", halo: "Side" },
    band: "Low mid", gainmatch: true, bypass: false, shelf: true,
    chain: ["preamp", "body", "bond", "foundation", "spread", "halo", "silk"], off: ["halo"],
    quality: "2×", linear: false, latency: false, smooth: false,
    preset: { kind: "Factory", name: "Bright Bus" }
};

// The Hello reply with the given view ("main" or "adda").
function helloWith (view)
{
    return {
        state: hostState,
        adda: { adda: 1, adda_drive: 3 },
        factory: [{ name: "Warm Start", group: "Mix", note: "", state: { v: { heat: 20 } } },
                  { name: "Bright Bus", group: "Mix", note: "", state: hostState }],
        view, version: "1.2.0", host: "Unknown", format: "Standalone"
    };
}

// A factory list shaped like the processor's: 25 presets in its six groups (Signature 5,
// Mix Bus 6, Master 6, Groups 5, Character 1, Utility 2), the first one the page opens on,
// each with a note as long as the processor's longest; and `users` user presets as the
// editor hands them over (initialisation data torvelPresets), one with the longest name.
function longPresetLists (users = 30)
{
    const note = "Ember driven harder, body bloom and a fuller low end, with the halo in the sides: a warm, wide and joined sum for a whole mix.";
    const groups = [["Signature", 5], ["Mix Bus", 6], ["Master", 6], ["Groups", 5], ["Character", 1], ["Utility", 2]];
    const factory = groups.flatMap (([group, count]) => Array.from ({ length: count }, (_, i) =>
        ({ name: group + " preset " + (i + 1), group, note, state: { v: { heat: 10 * i } } })));
    factory[0].name = "Midnight Master";

    const stored = {};

    for (let i = 1; i <= users; ++i)
        stored[i === users ? "A user preset name that takes all of fifty letters" : "My preset " + i] = { v: { heat: i } };

    return { factory, initialisationData: { torvelPresets: [JSON.stringify (stored)], torvelVersion: ["1.2.0"] } };
}

module.exports = { hostState, helloWith, longPresetLists };
