"use strict";
// The faceplate's gesture arithmetic and its hotspot list: drag scaling and clamping, wheel
// pacing, key steps, the chain tile's drop slot, the value tip's place and the route key names.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const skin = loadPageModule ("skin");
const heat = skin.knobRange ("heat");
const trim = skin.knobRange ("trim");

test ("a drag: 160 px for the range, 1500 px with Shift, clamped at every move", () =>
{
    const cases = [
        // range, accumulated, from y, to y, fine, expected
        [heat, 46, 500, 420, false, 96],
        [heat, 46, 500, 300, false, 100],
        [heat, 100, 300, 310, false, 93.75],
        [heat, 46, 500, 350, true, 56],
        [trim, -1.5, 0, 10, false, -4.5],
        [trim, -20, 0, 100, false, -24]
    ];

    for (const [range, value, from, to, fine, expected] of cases)
        assert.equal (skin.draggedKnobValue (range, value, from, to, fine), expected, JSON.stringify ([value, from, to, fine]));
});

test ("wheel and keys: steps, Shift tenths, pacing, and the keys a knob leaves alone", () =>
{
    assert.deepEqual ([skin.wheeledKnobValue (46, -120, false), skin.wheeledKnobValue (46, 3, true), skin.wheeledKnobValue (46, 0, false)],
                      [47, 45.9, null]);
    assert.deepEqual ([skin.wheelStepDue (1000, 1029.9), skin.wheelStepDue (1000, 1030)], [false, true]);

    const keys = [
        ["ArrowUp", false, { value: 47 }], ["ArrowRight", true, { value: 46.1 }], ["ArrowDown", false, { value: 45 }],
        ["PageUp", true, { value: 47 }], ["PageDown", false, { value: 36 }], ["Home", false, { value: 0 }], ["End", true, { value: 100 }],
        ["Enter", false, { edit: true }], [" ", false, { edit: true }], ["Tab", false, null], ["a", false, null]
    ];

    for (const [key, fine, expected] of keys)
        assert.deepEqual (skin.keyedKnob (heat, 46, key, fine), expected, key);
});

test ("the drop slot: the nearest slot centre, the lower on a tie, the ends beyond the bay", () =>
{
    const slots = [67, 277, 485, 701, 912, 1113, 1317];
    const cases = [[-50, 0], [166, 0], [271, 0], [271.01, 1], [800, 3], [1416, 6], [1586, 6], [5000, 6]];

    for (const [x, slot] of cases)
        assert.equal (skin.dropSlot (x, slots), slot, "x " + x);

    assert.equal (skin.plateXOf (300, { left: 100, width: 793 }, 1586), 400);
    assert.deepEqual ([4, 5, 6].map ((dx) => [skin.tileCursorShown (-dx), skin.tileReleaseMoves (dx)]), [[false, false], [true, false], [true, true]]);
});

test ("the value tip keeps inside the window", () =>
{
    assert.deepEqual (skin.valueTipPlace (100, 200, 1000), { left: 112, top: 166 });
    assert.deepEqual (skin.valueTipPlace (950, 10, 1000), { left: 830, top: 4 });
    assert.deepEqual (skin.valueTipPlace (-40, 20, 1000), { left: 4, top: 4 });
    assert.deepEqual (skin.valueTipPlace (50, 50, 100), { left: 4, top: 16 }, "a window too narrow for the tip");
});

test ("the hotspot list: every layer once, the meter glass first, knob caps in their own order", () =>
{
    const list = skin.hotspotList();
    const layers = list.map ((h) => h.layer);
    assert.equal (new Set (layers).size, 59);
    assert.equal (layers[0], "meter-glass");
    assert.deepEqual (list.filter ((h) => h.kind === "knob").map ((h) => h.text.split (" ")[0]),
                      ["Input", "Heat", "Foundation", "Body", "Halo", "Silk", "Bond", "Spread", "Blend", "Trim"]);
    assert.deepEqual (layers.slice (-4), ["in-peak-value", "out-peak-value", "in-loudness-value", "out-loudness-value"]);

    assert.deepEqual (skin.routeKeyLabel ("body", "Side", { body: "foundation", silk: "silk" }),
                      { disabled: true, text: "Foundation \u00b7 Side unavailable" });
    assert.deepEqual (skin.routeKeyLabel ("silk", "Side", { body: "foundation", silk: "halo" }),
                      { disabled: false, text: "Halo \u00b7 Side channel routing" });
});
