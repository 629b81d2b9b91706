"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const core = loadPageModule ("core");

test ("the value rule clamps and rounds to a tenth with halves going up, never -0", () =>
{
    const cases = [
        ["input", 1.25, 1.3],
        ["input", -1.25, -1.2],
        ["heat", 250, 100],
        ["heat", -3, 0],
        ["input", -30, -24],
        ["trim", 24.04, 24],
        ["blend", 12.34, 12.3],
        ["input", -0.04, 0]
    ];

    for (const [id, input, expected] of cases)
        assert.ok (Object.is (core.bounded (id, input), expected), `${id} ${input} -> ${core.bounded (id, input)}`);
});

test ("value texts", () =>
{
    const cases = [
        ["input", 1.5, "+1.5 dB"],
        ["trim", 0, "0.0 dB"],
        ["trim", -0.04, "0.0 dB"],
        ["input", -2, "-2.0 dB"],
        ["heat", 46, "46.0%"],
        ["blend", 99.96, "100.0%"]
    ];

    for (const [id, value, text] of cases)
        assert.equal (core.format (id, value), text);
});

test ("normalisation takes only valid fields, in the page state's order", () =>
{
    const opening = core.openingState();
    const canonical = ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"];
    const cases = [
        ["not an object", null, {}],
        ["an array", [1, 2], {}],
        ["six-stage chain", { chain: canonical.slice (1) }, {}],
        ["chain with a repeat", { chain: ["body", "body", "foundation", "spread", "halo", "silk", "preamp"] }, {}],
        ["valid chain", { chain: ["preamp", ...canonical.slice (0, 6)] }, { chain: ["preamp", ...canonical.slice (0, 6)] }],
        ["off sorted, unknown and repeats dropped", { off: ["silk", "body", "silk", "mystery"] }, { off: ["body", "silk"] }],
        ["off not an array", { off: "body" }, {}],
        ["gainmatch 1 is no boolean", { gainmatch: 1, bypass: true }, { bypass: true }],
        ["v clamps, keeps initial for bad entries, drops others", { v: { heat: 250, body: "10", trim: NaN, extra: 4 } },
            { v: Object.assign ({}, opening.v, { heat: 100 }) }],
        ["choices", { voice: "Prism", band: "Low mid", quality: "4x", circuits: { Alloy: "D", Prism: "Z" },
                      routes: { foundation: "Side", halo: "Side" } },
            { voice: "Prism", band: "Low mid", circuits: { Ember: "A", Alloy: "D", Prism: "A" },
              routes: { body: "Stereo", foundation: "Stereo", silk: "Stereo", halo: "Side" } }],
        ["adda of only bits and dither dropped", { adda: { adda_bits: 16, adda_dither: 1 } }, {}],
        ["adda keeps prefixed finite numbers", { adda: { adda_drive: 3, slam_on: 1, adda_bits: 2, other: 1, adda_sat: "x" } },
            { adda: { adda_drive: 3, slam_on: 1 } }]
    ];

    for (const [name, input, changes] of cases)
    {
        const expected = Object.assign (core.openingState(), changes);
        const result = core.normalized (input);
        assert.deepEqual (result, expected, name);
        assert.deepEqual (Object.keys (result), Object.keys (expected), name + " (key order)");
    }

    assert.deepEqual (Object.keys (core.normalized ({ adda: { adda: 1 } })).slice (-2), ["linear", "adda"]);
});

test ("states compare by value: key order ignored, absent values missing, arrays in order", () =>
{
    const cases = [
        [{ a: 1, b: [1, 2] }, { b: [1, 2], a: 1 }, true],
        [{ a: 1, b: undefined }, { a: 1 }, true],
        [{ a: [1, 2] }, { a: [2, 1] }, false],
        [{ a: { x: 1 } }, { a: { x: 2 } }, false],
        [{ a: [] }, { a: {} }, false],
        [{ a: 1 }, { a: 1, c: null }, false]
    ];

    for (const [a, b, same] of cases)
        assert.equal (core.sameValue (a, b), same, JSON.stringify ([a, b]));
});

test ("stored text that is not a plain object counts as no presets", () =>
{
    for (const text of ["null", "[1,2]", "\"text\"", "12", "{broken", ""])
        assert.deepEqual (core.parseObjectText (text), {}, text);
});
