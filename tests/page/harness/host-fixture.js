// A processor as the page meets it in the Hello reply: its state (a factory
// preset with the chain reordered and one stage off) and a two-entry factory
// list, for tests in either engine.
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

module.exports = { hostState, helloWith };
