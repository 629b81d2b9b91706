"use strict";
// The motion overlay's pure parts: the LED columns against the printed scale, the knobs'
// spring and power-on sweep, and where the Presets dialog hangs.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const fx = loadPageModule ("fx");
const table = readTable (artDir);
const ticks = table.meterTicks;
const dials = table.knobRendering.dials;

const segs = {};
table.layers.filter ((layer) => layer.role === "meterLED").forEach ((layer) =>
{
    segs[layer.id] = { x: layer.x, y: layer.y, w: layer.width, h: layer.height, data: "" };
});

const column = fx.buildLedColumn (segs, ticks, "meter-out-seg-");

test ("each LED owns the stretch between the middles of its gaps, with the dB the scale prints there", () =>
{
    // LED, stretch top and bottom, dB at top and bottom, glow: the table the scale was read into.
    const expected = [
        [1, 243.0, 260.0, 12.99, 9.99, "red"], [2, 260.0, 276.5, 9.99, 6.92, "red"], [3, 276.5, 293.0, 6.92, 3.76, "red"],
        [4, 293.0, 309.5, 3.76, 0.50, "red"], [5, 309.5, 326.0, 0.50, -2.58, "amber"], [6, 326.0, 342.5, -2.58, -5.71, "amber"],
        [7, 342.5, 359.0, -5.71, -8.91, "amber"], [8, 359.0, 375.5, -8.91, -12.07, "amber"], [9, 375.5, 392.0, -12.07, -15.23, "amber"],
        [10, 392.0, 408.5, -15.23, -18.46, "amber"], [11, 408.5, 425.0, -18.46, -21.77, "amber"], [12, 425.0, 441.5, -21.77, -25.18, "amber"],
        [13, 441.5, 458.0, -25.18, -28.48, "amber"], [14, 458.0, 475.0, -28.48, -33.92, "amber"], [15, 475.0, 491.5, -33.92, -40.98, "amber"],
        [16, 491.5, 508.0, -40.98, -48.33, "amber"], [17, 508.0, 524.5, -48.33, -55.13, "amber"], [18, 524.5, 540.5, -55.13, -61.90, "amber"]
    ];

    assert.equal (column.length, 18);
    assert.deepEqual (fx.buildLedColumn (segs, ticks, "meter-in-seg-").map ((led) => led.x), Array (18).fill (1179));

    expected.forEach (([n, top, bottom, topDb, bottomDb, glow], i) =>
    {
        const led = column[i];
        assert.equal (led.id, "meter-out-seg-" + String (n).padStart (2, "0"));
        assert.deepEqual ([led.top, led.bottom, led.red ? "red" : "amber"], [top, bottom, glow], "LED " + n);
        assert.ok (Math.abs (led.topDb - topDb) < 0.006 && Math.abs (led.bottomDb - bottomDb) < 0.006,
                   "LED " + n + ": " + led.topDb + " .. " + led.bottomDb);
    });

    // The marks themselves map both ways; beyond the ends the scale extrapolates.
    ticks.forEach (([y, db]) => assert.ok (Math.abs (fx.plateYAtDb (ticks, db) - y) < 1e-9 && Math.abs (fx.dbAtPlateY (ticks, y) - db) < 1e-9));
    assert.ok (Math.abs (fx.plateYAtDb (ticks, 15) - (248.6 - 3 * 17.05 / 3)) < 1e-9);
});

test ("a level lights the LEDs below where it is printed; a hold draws its line where it is printed", () =>
{
    const lit = (bar) => fx.ledFractions (column, ticks, bar).map ((f) => Math.round (f * 1000) / 1000);

    assert.deepEqual (lit (-6), [0, 0, 0, 0, 0, 0, 0.909, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]);
    assert.deepEqual (lit (20), Array (18).fill (1), "+20 dB clamps to +13.99 and lights every LED");
    assert.deepEqual (lit (13.99), Array (18).fill (1));

    for (const dark of [-Infinity, null, undefined, NaN, -100])
        assert.deepEqual (lit (dark), Array (18).fill (0), String (dark));

    const line = (hold) => fx.holdLine (column, ticks, hold);
    assert.equal (line (-70), null, "below the bottom LED");
    assert.equal (line (-Infinity), null);
    assert.equal (line (null), null);
    assert.deepEqual (line (3), { x: 1418, y: 296, w: 46, h: 2, colour: fx.HOLD_RED });
    assert.equal (line (-0.1).colour, fx.HOLD_AMBER);
    assert.equal (line (0).colour, fx.HOLD_RED);
    assert.ok (Math.abs (line (15).y + 1 - 243) < 1e-9, "+15 dB clamps to the top of LED 01");
});

test ("a knob glides on a critically damped spring and lands exactly within the time its constant gives", () =>
{
    // From 46 to 80 at 60 frames a second, with the spring of a knob that is neither grabbed
    // nor in the power-on sweep.
    const arrival = (omega) =>
    {
        let x = 46, v = 0, seconds = 0, highest = x;

        while (x !== 80 && seconds < 5)
        {
            ({ x, v } = fx.springStep (x, v, 80, omega, 1 / 60, 100));
            seconds += 1 / 60;
            highest = Math.max (highest, x);
        }

        assert.ok (highest <= 80 + 0.02, "no visible overshoot: " + highest);
        return seconds;
    };

    // Critically damped: distance 34 (1 + wt) e^-wt is within 0.02 and slower than 0.2 per second
    // after about 10.5 / w seconds; frames of 1/60 s add a little for the stiffest spring.
    for (const [omega, low, high] of [[fx.SPRING_OMEGA, 0.42, 0.52], [fx.SPRING_OMEGA_GRABBED, 0.17, 0.25], [fx.SPRING_OMEGA_INTRO, 1.3, 1.6]])
    {
        const seconds = arrival (omega);
        assert.ok (seconds > low && seconds < high, "omega " + omega + " lands after " + seconds + " s");
    }
    assert.deepEqual ([fx.frameSeconds (0), fx.frameSeconds (16), fx.frameSeconds (500)], [0.001, 0.016, 0.05]);
});

test ("the power-on sweep: every knob from its minimum, staggered by its place, over by 2200 ms; reduced motion has none", () =>
{
    const state = { v: { input: -2, heat: 46, body: 38, foundation: 42, silk: 35, halo: 28, bond: 26, spread: 55, blend: 85, trim: -1.5 } };
    const motion = fx.createKnobMotion (dials);
    const first = motion.view (state, 1000, false);

    assert.equal (first.behind, true);
    assert.equal (first.view.v.input, -24);
    assert.equal (first.view.v.heat, 0);
    assert.notEqual (first.view, state);
    assert.deepEqual (motion.knobs.map ((knob) => knob.delay), motion.knobs.map ((knob, i) => 1000 + 180 + 70 * i));
    assert.equal (motion.introAt, 1000);

    let now = 1000;
    const wait = motion.step (1 / 60, now + 100, false);
    assert.deepEqual ([wait.moved, wait.alive], [false, true], "every knob waits for its start");

    // Every knob is home when the sweep ends (the last starts at 810 ms, the slow spring lands it
    // about then); the loop stops once their light has faded.
    let home = null;

    for (; now < 1000 + 6000; now += 1000 / 60)
    {
        const { alive } = motion.step (1 / 60, now, false);

        if (home === null && motion.knobs.every ((knob) => knob.shown === state.v[knob.id]))
            home = now - 1000;

        if (! alive)
            break;
    }

    assert.ok (home > 2000 && home < fx.INTRO_LENGTH_MS + 100, "home at " + home);
    assert.equal (motion.intro, false);
    assert.ok (now - 1000 < 4000, "the loop stops at " + (now - 1000));
    const settled = motion.view (state, now, false);
    assert.deepEqual (settled.view.v, state.v);
    assert.equal (motion.view (state, now + 5, false).view, settled.view, "the same object again while nothing moves");

    const next = Object.assign ({}, state, { v: Object.assign ({}, state.v, { heat: 80 }) });
    const moving = motion.view (next, now, false);
    assert.equal (moving.behind, true);
    assert.equal (moving.view.v.heat, 46, "the heat knob starts where it was drawn");

    const calm = fx.createKnobMotion (dials);
    const jumped = calm.view (state, 1000, true);
    assert.deepEqual ([jumped.behind, jumped.view.v, calm.introAt], [false, state.v, null], "reduced motion: no sweep");
    const jumpedAgain = calm.view (next, 1010, true);
    assert.deepEqual ([jumpedAgain.behind, jumpedAgain.view.v.heat], [false, 80], "reduced motion: knobs jump");
});

test ("the Presets dialog hangs 8 px under the preset display when 320 px fit below it, else spans the window", () =>
{
    const anchor = { bottom: 100, centre: 400 };
    assert.deepEqual (fx.dropPlacement (anchor, 620, 1000, 500), { top: 108, left: 90, maxHeight: 380 });
    assert.deepEqual (fx.dropPlacement (anchor, 620, 1000, 400), { top: 12, left: 90, maxHeight: 376 });
    // Kept 8 px inside both window edges.
    assert.equal (fx.dropPlacement ({ bottom: 100, centre: 40 }, 300, 1000, 900).left, 8);
    assert.equal (fx.dropPlacement ({ bottom: 100, centre: 990 }, 300, 1000, 900).left, 692);
    assert.equal (fx.dropPlacement ({ bottom: 99.6, centre: 400.7 }, 301, 1000, 900).top, 108);
});

test ("a frame repaints nothing when nothing would change, the boxes of changed LEDs, holds and knob lights, else everything", () =>
{
    const pictures = {};
    Object.keys (segs).forEach ((id) => { pictures[id] = {}; });
    const columns = { input: fx.buildLedColumn (segs, ticks, "meter-in-seg-"), output: column };
    const motion = fx.createKnobMotion (dials);
    const scene = { veil: 0, bars: null, columns, ticks, ledPictures: pictures, introAt: null, knobs: motion.knobs,
                    flashes: [], presses: [], blooms: [], reducedMotion: false };
    const width = 1586, height = 992;
    let painted = fx.overlayRecord (scene, 0, width, height);
    const next = (at, change) =>
    {
        change();
        const record = fx.overlayRecord (scene, at, width, height);
        const damage = fx.overlayDamage (painted, record);
        painted = record;
        return damage;
    };
    const inside = (rects, box) => rects.every (([x, y, w, h]) => x >= box.x && y >= box.y && x + w <= box.x + box.w && y + h <= box.y + box.h);
    const around = (leds) => ({ x: leds[0].x - 14, y: leds[0].y - 14, w: leds[0].w + 28, h: leds[leds.length - 1].y + leds[leds.length - 1].h - leds[0].y + 28 });

    assert.equal (fx.overlayDamage (null, painted).whole, true, "the first frame paints everything");
    assert.deepEqual (next (0, () => { scene.bars = { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -Infinity, hold: -Infinity } }; }),
                      { whole: false, rects: [] }, "silence paints no pixel");

    // -6 dB lights output LEDs 07 to 18: their glow boxes, nothing of the input column.
    const lit = next (33, () => { scene.bars = { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -6, hold: -Infinity } }; });
    assert.equal (lit.whole, false);
    assert.equal (lit.rects.length, 12);
    assert.ok (inside (lit.rects, around (column.slice (6))), JSON.stringify (lit.rects));
    assert.deepEqual (next (66, () => { scene.bars = { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -6, hold: -Infinity } }; }).rects, [],
                      "the same bars again");

    // -7 dB changes LED 07 alone, a hold at +3 dB adds its line; the glows of the lit LEDs below
    // overlap LED 07's, so they are repainted whole with it.
    const fell = next (99, () => { scene.bars = { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -7, hold: 3 } }; });
    assert.deepEqual (fell.rects.slice (0, 2), [fx.plateBoxToDevice (fx.ledGlowBox (column[6], 1), 1, width, height), [1417, 295, 48, 4]],
                      "LED 07 and the hold line, with a pixel to spare");
    assert.deepEqual (fell.rects.slice (2), column.slice (7).map ((led) => fx.plateBoxToDevice (fx.ledGlowBox (led, 1), 1, width, height)));

    // The hold moving repaints where it was and where it is, and the glows it crosses.
    const moved = next (132, () => { scene.bars = { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -7, hold: -12 } }; });
    assert.deepEqual (moved.rects.slice (0, 2), [[1417, 295, 48, 4], [1417, 373, 48, 5]]);
    assert.ok (inside (moved.rects, around (column)));

    // A knob's light repaints within its box; fading out, once more to clear it.
    const heat = motion.byId.heat;
    const box = fx.knobLightBox (heat.dial);
    heat.shown = 46;
    const hovered = next (165, () => { heat.hover = 0.5; });
    assert.equal (hovered.rects.length, 1);
    assert.ok (inside (hovered.rects, { x: box.x - 2, y: box.y - 2, w: box.w + 4, h: box.h + 4 }));
    assert.ok (box.w > 2 * 1.38 * heat.dial.trackRadii[0]);
    assert.equal (next (198, () => { heat.hover = 0; }).rects.length, 1);
    assert.deepEqual (next (231, () => {}).rects, []);

    // The veil, the power-on sweep and blooms cover the plate: everything while they change.
    assert.equal (next (264, () => { scene.veil = 0.5; }).whole, true);
    assert.equal (next (297, () => {}).whole, false, "a veil at rest");
    scene.blooms.push ({ plate: true, start: 300 });
    assert.equal (next (330, () => {}).whole, true);
    assert.equal (next (363, () => {}).whole, true);
    assert.equal (next (396, () => { scene.blooms.length = 0; }).whole, true, "and once more when it has gone");
    assert.equal (fx.overlayDamage (painted, fx.overlayRecord (scene, 400, 793, 496)).whole, true, "a new canvas size");
});
