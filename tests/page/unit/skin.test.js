"use strict";
// The faceplate renderer's rules: which picture a layer shows for a state, the texts it writes,
// where chain layers move, and the pixel recipes.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const skin = loadPageModule ("skin");
const core = loadPageModule ("core");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");
const table = readTable (artDir);
const byId = new Map (table.layers.map ((l) => [l.id, l]));
const layerOf = (id) => byId.get (id);
const MINUS = "\u2212";

function stateWith (change)
{
    const s = core.openingState();
    s.preset = { kind: "Factory", name: "Midnight Master" };
    return Object.assign (s, change);
}

const rulesContext = (change, extra) => Object.assign ({ s: stateWith (change), routeSelections: { body: "body", silk: "silk" },
                                                         pressedButton: "", chosenStage: null }, extra);

test ("the photographed values are the page's opening values", () =>
{
    assert.deepEqual (skin.PHOTOGRAPHED_VALUES, core.openingState().v);
    assert.deepEqual (table.photograph.values, core.openingState().v);
});

test ("state pictures: donors, recipes, the drawn switch and the neutral backplate, by key and state", () =>
{
    const source = { kind: "source" };
    const donor = (id) => ({ kind: "donor", id });
    const recipe = (name) => ({ kind: "recipe", recipe: name });
    const cases = [
        ["panel-preamp", {}, {}, { kind: "neutral" }],
        ["panel-output", {}, {}, source],
        ["heat-cap", {}, {}, source],
        ["bass-switch", { shelf: false }, {}, { kind: "bass", on: false }],
        ["bass-switch", {}, {}, { kind: "bass", on: true }],
        ["voice-ember-label", { voice: "Prism" }, {}, recipe ("letter")],
        ["preset-next-label", {}, {}, source],
        ["preset-next-label", {}, { pressedButton: "preset-next" }, recipe ("letter")],
        ["preset-next", {}, { pressedButton: "preset-next" }, recipe ("lit")],
        ["voice-prism", { voice: "Prism" }, {}, donor ("voice-ember")],
        ["voice-ember", { voice: "Prism" }, {}, donor ("voice-alloy")],
        ["voice-alloy-led", { voice: "Alloy" }, {}, donor ("voice-ember-led")],
        ["voice-ember-led", { voice: "Alloy" }, {}, donor ("voice-alloy-led")],
        ["silk-route-r", { routes: { body: "Stereo", foundation: "Stereo", silk: "Side", halo: "Stereo" } }, {}, donor ("body-route-lr")],
        ["silk-route-lr", { routes: { body: "Stereo", foundation: "Stereo", silk: "Side", halo: "Stereo" } }, {}, donor ("body-route-l")],
        ["body-route-l", { routes: { body: "Stereo", foundation: "Mid", silk: "Stereo", halo: "Stereo" } }, { routeSelections: { body: "foundation", silk: "silk" } }, donor ("body-route-lr")],
        ["spread-high", {}, {}, source],
        ["spread-high", { band: "Low mid" }, {}, recipe ("off-glow")],
        ["spread-low", { band: "Low mid" }, {}, recipe ("lit")],
        ["spread-low", {}, {}, recipe ("off-glow")],
        ["spread-low-led", { band: "Low mid" }, {}, donor ("spread-high-led")],
        ["spread-high-led", { band: "Low mid" }, {}, donor ("spread-low-led")],
        ["chain-bond", {}, {}, source],
        ["chain-preamp", {}, {}, donor ("chain-body")],
        ["chain-bond", { off: ["bond"] }, {}, recipe ("off-glow")],
        ["chain-bond", { off: ["bond"] }, { chosenStage: "bond" }, recipe ("lit")],
        ["chain-bond-led", {}, {}, donor ("chain-body-led")],
        ["chain-bond-led", { off: ["bond"] }, {}, donor ("spread-low-led")],
        ["chain-bond-led", {}, { chosenStage: "bond" }, donor ("spread-high-led")],
        ["chain-bond-grip", {}, {}, source],
        ["chain-bond-label", { off: ["bond"] }, {}, recipe ("letter")],
        ["chain-next", {}, {}, source],
        ["gain-match", {}, {}, recipe ("lit")],
        ["gain-match", { gainmatch: false }, {}, source],
        ["bypass", { bypass: true }, {}, recipe ("lit")]
    ];

    for (const [id, change, extra, expected] of cases)
        assert.deepEqual (skin.statePicture (layerOf (id), rulesContext (change, extra)), expected, id + " " + JSON.stringify (change) + JSON.stringify (extra));
});

test ("dynamic texts: values away from the photograph, preset, circuit, routing captions and readouts", () =>
{
    const meters = { meters: { input: { level: -20, truePeak: -0.04, lufs: -14.25 }, output: { level: -Infinity, truePeak: -Infinity, lufs: NaN } } };
    const cases = [
        ["halo-value", { v: Object.assign (core.openingState().v, { halo: 28 }) }, null],
        ["halo-value", { v: Object.assign (core.openingState().v, { halo: 28.1 }) }, "28.1%"],
        ["heat-value", { v: Object.assign (core.openingState().v, { heat: 80 }) }, "80%"],
        ["input-value", { v: Object.assign (core.openingState().v, { input: -5.5 }) }, MINUS + "5.5 dB"],
        ["input-value", { v: Object.assign (core.openingState().v, { input: 3 }) }, "+3.0 dB"],
        ["trim-value", { v: Object.assign (core.openingState().v, { trim: 0 }) }, "0.0 dB"],
        ["trim-value", {}, null],
        ["preset-select-label", {}, null],
        ["preset-select-label", { preset: { kind: "User", name: "Midnight Master" } }, null],
        ["preset-select-label", { preset: { kind: "Factory", name: "Warm Start" } }, "Warm Start"],
        ["circuit-label", { voice: "Alloy", circuits: { Ember: "A", Alloy: "B", Prism: "A" } }, "CIRCUIT B"],
        ["circuit-label", { voice: "Ember", circuits: { Ember: "A", Alloy: "B", Prism: "A" } }, null],
        ["body-route-label", {}, null],
        ["body-route-label", { routes: { body: "Mid", foundation: "Stereo", silk: "Stereo", halo: "Stereo" } }, "MID"],
        ["silk-route-label", { routes: { body: "Stereo", foundation: "Stereo", silk: "Side", halo: "Stereo" } }, "SIDE"],
        ["in-peak-value", {}, "0.0 dBTP"],
        ["in-loudness-value", {}, MINUS + "14.3 LUFS"],
        ["out-peak-value", {}, MINUS + "\u221e dBTP"],
        ["out-loudness-value", {}, MINUS + "\u221e LUFS"],
        ["heat-label", {}, null]
    ];

    for (const [id, change, expected] of cases)
        assert.equal (skin.dynamicText (id, stateWith (change), meters, { body: "body", silk: "silk" }), expected, id + " " + JSON.stringify (change));

    const routed = stateWith ({ routes: { body: "Side", foundation: "Mid", silk: "Stereo", halo: "Side" } });
    assert.equal (skin.dynamicText ("body-route-label", routed, meters, { body: "foundation", silk: "silk" }), "FND M");
    assert.equal (skin.dynamicText ("silk-route-label", routed, meters, { body: "body", silk: "halo" }), "HALO S");

    for (const id of ["in-peak-value", "out-peak-value", "in-loudness-value", "out-loudness-value"])
        assert.match (skin.dynamicText (id, stateWith ({}), null, { body: "body", silk: "silk" }), new RegExp ("^" + MINUS + "\u221e (dBTP|LUFS)$"), "before any meter event");
});

test ("chain layers follow their stage's slot, keeping their own widths; other layers keep their boxes", () =>
{
    const slots = skin.chainSlotXs (layerOf);
    assert.deepEqual (slots, [67, 277, 485, 701, 912, 1113, 1317]);

    const chain = ["preamp", "body", "bond", "foundation", "spread", "halo", "silk"];
    const box = (id) => skin.layerBox (layerOf (id), chain, slots, layerOf);
    assert.deepEqual ([box ("chain-preamp"), box ("chain-preamp-grip"), box ("chain-preamp-led"), box ("chain-preamp-label")].map ((b) => [b.x, b.width]),
                      [[67, 201], [82, 18], [118, 18], [144, 116]]);
    assert.deepEqual (["body", "bond", "foundation", "spread", "halo", "silk"].map ((s) => [box ("chain-" + s).x, box ("chain-" + s).width]),
                      [[277, 199], [485, 199], [701, 206], [912, 201], [1113, 193], [1317, 196]]);
    assert.deepEqual (box ("chain-next"), { x: 1528, y: 882, width: 32, height: 63 });
    assert.deepEqual (box ("heat-cap"), { x: 102, y: 471, width: 230, height: 250 });
});

test ("pixel recipes: the letter lifts the glyph, off-glow greys warm light, lit adds the backlight below, neutral greys red light only", () =>
{
    const letter = Uint8ClampedArray.from ([250, 229, 203, 255, 60, 40, 30, 200, 120, 121, 110, 255, 0, 0, 0, 0]);
    skin.letterRecipe (letter);
    assert.deepEqual (Array.from (letter), [255, 237, 208, 255, 60, 40, 30, 0, 132, 129, 115, 127, 0, 0, 0, 0]);

    const glow = Uint8ClampedArray.from ([120, 40, 38, 255, 40, 40, 40, 255, 20, 60, 90, 255]);
    skin.offGlowRecipe (glow);
    assert.deepEqual (Array.from (glow), [29, 29, 30, 255, 40, 40, 40, 255, 20, 60, 90, 255]);

    // A dark key 10 wide and 10 high: the backlight lands low, most on the bottom rim; white stays.
    const key = new Uint8ClampedArray (10 * 10 * 4).map ((_, i) => i % 4 === 3 ? 255 : 30);
    key.set ([255, 255, 255, 255], (9 * 10 + 5) * 4);
    skin.litRecipe (key, 10, 10);
    const at = (x, y) => Array.from (key.subarray ((y * 10 + x) * 4, (y * 10 + x) * 4 + 4));
    assert.ok (at (5, 9)[0] === 255 && at (5, 9)[1] === 255, "a bright pixel keeps its colour");
    assert.ok (at (4, 9)[0] > at (4, 1)[0] + 20 && at (4, 1)[0] > 30 && at (4, 9)[1] < 45, "red rises most at the bottom rim");

    const panel = Uint8ClampedArray.from ([110, 35, 36, 255, 201, 163, 103, 255, 110, 35, 36, 255, 29, 30, 31, 255]);
    skin.neutraliseGlow (panel, 2, 2, [[0, 0, 2, 1], [0, 1, 1, 1]]);
    assert.deepEqual (Array.from (panel), [36, 36, 36, 255, 201, 163, 103, 255, 36, 36, 36, 255, 29, 30, 31, 255]);
});
