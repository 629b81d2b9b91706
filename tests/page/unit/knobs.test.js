"use strict";
// The knob renderer's arithmetic and strokes, drawn on a context that records what it is asked.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const knobs = loadPageModule ("knobs");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");
const table = readTable (artDir);
const dials = table.knobRendering.dials;
const degrees = (radians) => radians * 180 / Math.PI;

// A 2-D context that records each stroke with the path and state it was drawn with.
function recordingContext ()
{
    const strokes = [];
    let path = [];
    let state = { shadowBlur: 0, shadowColor: "rgba(0,0,0,0)", shadowOffsetX: 0, shadowOffsetY: 0 };
    const stack = [];
    const context = {
        strokes, lineWidth: 1, strokeStyle: "#000", lineCap: "butt", lineJoin: "miter",
        get shadowBlur () { return state.shadowBlur; }, set shadowBlur (v) { state.shadowBlur = v; },
        get shadowColor () { return state.shadowColor; }, set shadowColor (v) { state.shadowColor = v; },
        get shadowOffsetX () { return state.shadowOffsetX; }, set shadowOffsetX (v) { state.shadowOffsetX = v; },
        get shadowOffsetY () { return state.shadowOffsetY; }, set shadowOffsetY (v) { state.shadowOffsetY = v; },
        save () { stack.push (Object.assign ({}, state)); },
        restore () { state = stack.pop(); },
        beginPath () { path = []; },
        ellipse (...args) { path.push (["ellipse", ...args]); },
        moveTo (x, y) { path.push (["moveTo", x, y]); },
        lineTo (x, y) { path.push (["lineTo", x, y]); },
        translate () {}, scale () {}, drawImage (...args) { strokes.push ({ image: args }); },
        createLinearGradient (...args) { const g = { args, stops: [], addColorStop (o, c) { g.stops.push ([o, c]); } }; return g; },
        stroke () { strokes.push ({ path, lineWidth: this.lineWidth, strokeStyle: this.strokeStyle, lineCap: this.lineCap, shadow: Object.assign ({}, state) }); }
    };
    return context;
}

test ("a value maps onto 0..1 of its dial's range, beyond it to the nearest end, and nothing to the minimum", () =>
{
    const cases = [["input", -2, 22 / 48], ["input", -24, 0], ["input", 24, 1], ["heat", 150, 1], ["heat", -5, 0], ["trim", 0, 0.5],
                   ["heat", undefined, 0], ["heat", NaN, 0], ["heat", "46", 0.46]];

    for (const [knob, value, expected] of cases)
        assert.ok (Math.abs (knobs.normalisedValue (dials[knob], value) - expected) < 1e-12, knob + " " + value);

    assert.equal (degrees (knobs.dialRadians (dials.input, 22 / 48)), 258.75);
    assert.equal (degrees (knobs.dialRadians (dials.heat, 0)), 135);
    assert.ok (Math.abs (degrees (knobs.dialRadians (dials.heat, 1)) - 405) < 1e-9);

    const [x, y] = knobs.dialPoint (dials.heat, 100, Math.PI / 2);
    assert.ok (Math.abs (x - 217) < 1e-9 && Math.abs (y - (591 + 100 * 148.3 / 143)) < 1e-9, "y is scaled by ry / rx");
});

test ("the track: a groove over the whole sweep, the lit arc up to the value with its glow, cuts and graduations", () =>
{
    const cases = [
        // knob, value, lit arc head in degrees or null, cut colour, graduation count
        ["input", -2, 258.75, "rgba(29,17,12,.46)", 0],
        ["heat", 0, null, "rgba(13,12,12,.65)", 7],
        ["heat", 46, 135 + 270 * 0.46, "rgba(29,17,12,.46)", 7],
        ["foundation", 42, 135 + 270 * 0.42, null, 0],
        ["blend", 120, 405, "rgba(29,17,12,.46)", 0],
        ["trim", -1.5, 135 + 270 * 22.5 / 48, "rgba(29,17,12,.46)", 0]
    ];

    for (const [knob, value, head, cutColour, graduations] of cases)
    {
        const dial = dials[knob];
        const palette = knobs.trackPalettes[dial.color];
        const context = recordingContext();
        knobs.strokeTrack (context, dial, knobs.normalisedValue (dial, value));
        const arcs = context.strokes.filter ((s) => s.path[0][0] === "ellipse");
        const w = dial.trackWidth;

        const groove = arcs.slice (0, 3).map ((s) => [s.lineWidth, s.strokeStyle, degrees (s.path[0][6]), degrees (s.path[0][7])]);
        assert.deepEqual (groove.map ((g) => g.slice (0, 2)), [[w + 1.7, "rgba(3,4,5,.93)"], [w + 0.3, "#443b32"], [Math.max (1, w - 0.55), palette.groove]], knob);
        assert.ok (groove.every ((g) => g[2] === 135 && Math.abs (g[3] - 405) < 1e-9), knob + ": the groove spans the sweep");

        const lit = arcs.slice (3);

        if (head === null)
        {
            assert.equal (lit.length, 0, knob + " at its minimum has no lit arc");
        }
        else
        {
            assert.deepEqual (lit.map ((s) => [s.lineWidth, s.strokeStyle]),
                              [[w, palette.deep], [0.84 * w, palette.base], [Math.max (0.6, 0.34 * w), palette.hot]], knob);
            assert.ok (lit.every ((s) => Math.abs (degrees (s.path[0][7]) - head) < 1e-9), knob + ": the lit arc ends at " + head);
            assert.deepEqual ([lit[0].shadow.shadowColor, lit[0].shadow.shadowBlur], [palette.deep, Math.min (9, 1.15 * w)], knob + "'s glow");
            assert.ok (lit.slice (1).every ((s) => s.shadow.shadowBlur === 0), knob + ": only the deep arc glows");
        }

        const lines = context.strokes.filter ((s) => s.path[0][0] === "moveTo");
        const cuts = lines.filter ((s) => s.strokeStyle === cutColour);
        assert.equal (cuts.length ? cuts[0].path.length / 2 : 0, cutColour ? dial.divisions - 1 : 0, knob + " cuts");
        const marks = lines.filter ((s) => s.strokeStyle === "rgba(204,179,147,.62)");
        assert.equal (marks.length ? marks[0].path.length / 2 : 0, graduations, knob + " graduations");
        assert.ok (context.strokes.every ((s) => s.lineCap === "butt"));
    }
});

test ("the needle points at the value; the outer rings carry a ruby needle, every other dial (trim too) a metal one", () =>
{
    const layersById = Object.fromEntries (table.layers.map ((l) => [l.id, l]));
    const renderer = knobs.makeKnobRenderer (table.knobRendering, layersById);
    const state = { v: { input: -24, trim: -1.5, foundation: 42, heat: 46 } };
    const cases = [["input-pointer", 135, "metal"], ["trim-pointer", 135 + 270 * 22.5 / 48, "metal"],
                   ["foundation-ring", 135 + 270 * 0.42, "ruby"], ["heat-pointer", 135 + 270 * 0.46, "metal"]];

    for (const [id, angle, metal] of cases)
    {
        const layer = layersById[id];
        const context = recordingContext();
        assert.equal (renderer.paint (context, layer, layer, state, null), true, id + " is a dial layer");
        const needle = context.strokes.filter ((s) => s.lineCap === "round");
        const dial = table.knobRendering.dials[layer.control];
        assert.equal (needle.length, 2, id + ": shadow and metal");
        assert.deepEqual (needle[1].strokeStyle.stops.map ((s) => s[1]), knobs.needleMetals[metal], id);
        assert.equal (needle[0].shadow.shadowColor, "rgba(0,0,0,.94)");

        const [, px, py] = needle[1].path[0], [, qx, qy] = needle[1].path[1];
        const [cx, cy] = dial.center;
        const squash = dial.trackRadii[1] / dial.trackRadii[0];
        assert.ok (Math.abs (degrees (Math.atan2 ((qy - cy) / squash, qx - cx)) - (angle > 180 ? angle - 360 : angle)) < 1e-6, id + " points at " + angle);
        assert.ok (Math.abs (Math.hypot (px - cx, (py - cy) / squash) - dial.needleRadii[0]) < 1e-9);
    }

    assert.equal (renderer.paint (recordingContext(), layersById["heat-cap"], layersById["heat-cap"], state, null), false, "a cap is not a dial layer");
});
