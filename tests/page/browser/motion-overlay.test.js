"use strict";
// The motion overlay in Chromium, on the page's own clock: the power-on sweep, knobs gliding
// on their springs, the LED columns read from the overlay's pixels, the bypass veil, the idle
// rule and one frame per meter event, and reduced motion.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { plateReady, installPlateProbe } = require ("./plate-probe.js");
const { installFxProbe, tone, silence, ledColumnBoxes, insideSome, mixedTone, mixedRunLength } = require ("./fx-probe.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const table = readTable (artDir);
const ledY = table.layers.filter ((l) => /^meter-out-seg-/.test (l.id)).sort ((a, b) => a.y - b.y).map ((l) => l.y);
const viewport = { width: 1586, height: 992 };
const columnBoxes = ledColumnBoxes (table);

const run = (page, ms) => page.clock.runFor (ms);
const pixel = (page, x, y) => page.evaluate (([px, py]) => window.__fx.pixel (px, py), [x, y]);
const knob = (page, id) => page.evaluate ((k) => window.__fx.knob (k), id);
const counts = (page) => page.evaluate (() => ({ frames: window.__fx.frames, requests: window.__fx.requests }));

async function bars (page, detail)
{
    await page.evaluate ((d) => window.__fx.bars (d), detail);
    await run (page, 20);
}

test ("the overlay with motion", async (t) =>
{
    const beforeLoad = async (page) => { await installPlateProbe (page); await installFxProbe (page); };

    await withPage ({ viewport, beforeLoad }, async ({ page, emit }) =>
    {
        await plateReady (page);
        await t.test ("the overlay covers the plate at its size; the power-on sweep starts dark with every knob at its minimum", () => powerOn (page));
        await t.test ("idle costs nothing: after the sweep no frame is requested, and view gives the same object", () => idle (page));
        await t.test ("meter events at 30 Hz paint one overlay frame each", () => meterEvents (page, emit));
        await t.test ("a steady payload, silence or a constant tone, requests no frame after the first paint", () => steadyMeters (page, emit));
        await t.test ("changing bars paint once per event, only inside the LED columns' boxes", () => changingMeters (page, emit));
        await t.test ("partial repaints with knob light and hold lines give the pixels of a whole repaint", () => partialEqualsWhole (page, emit));
        await t.test ("LED columns: the level lights the LEDs below where it is printed", () => levels (page));
        await t.test ("hold lines: none below the column, red from 0 dB, clamped to the top LED", () => holds (page));
        await t.test ("a knob set from 46 to 80 glides there on its spring while its text is exact", () => spring (page));
        await t.test ("BYPASS veils the plate; leaving it sweeps a bloom over it and then all rests", () => bypass (page));
    });
});

async function powerOn (page)
{
    const size = await page.evaluate (() => { const c = document.getElementById ("fx-layer"); return [c.width, c.height, c.nextElementSibling.id, c.getAttribute ("aria-hidden")]; });
    assert.deepEqual (size, [1586, 992, "hotspots", "true"]);
    assert.equal (await knob (page, "heat"), 0);
    assert.equal (await knob (page, "input"), -24);

    await run (page, 40);
    const dark = await pixel (page, 700, 600);
    assert.ok (dark[3] > 150 && dark[0] < 10, "the plate starts dark: " + dark);

    // Input starts 180 ms in, trim (the tenth knob) 810 ms in.
    await run (page, 600);
    assert.ok ((await knob (page, "input")) > -24);
    assert.equal (await knob (page, "trim"), -24);
    await run (page, 1600);
    assert.equal (await knob (page, "heat"), 46);
    assert.equal ((await pixel (page, 700, 600))[3], 0, "the sweep has passed");
}

async function idle (page)
{
    // The knobs' light fades after the sweep; then nothing more runs.
    await run (page, 2500);
    await page.evaluate (() => window.__fx.countFrameRequests());
    const before = await counts (page);
    await run (page, 2000);
    assert.deepEqual (await counts (page), before, "no frame over 2 s idle");
    assert.equal (before.requests, 0);
    assert.ok (await page.evaluate (() => { const s = window.Torvel.getState(); return window.TorvelFx.view (s) === window.TorvelFx.view (s); }));
}

async function meterEvents (page, emit)
{
    const before = await counts (page);
    const events = 30;

    for (let i = 0; i < events; ++i)
    {
        await emit ("torvelMeters", { input: { bar: -20 - i / 10, truePeak: -3 }, output: { bar: -18, truePeak: -3 } });
        await run (page, 33);
    }

    const after = await counts (page);
    assert.equal (after.frames - before.frames, events);
    // The first event also changes the readouts, which the faceplate redraws once.
    assert.ok (after.requests - before.requests <= events + 1, JSON.stringify ([before, after]));
    await run (page, 500);
    assert.equal ((await counts (page)).frames, after.frames, "nothing after the last event");
}

async function steadyMeters (page, emit)
{
    const quiet = async (payload) =>
    {
        await page.evaluate (() => window.__fx.snapshot ("steady"));
        const before = await counts (page);

        for (let i = 0; i < 30; ++i)
        {
            await emit ("torvelMeters", payload);
            await run (page, 33);
        }

        assert.deepEqual (await counts (page), before, "no frame requested, no paint: " + JSON.stringify (payload));
        assert.equal ((await page.evaluate (() => window.__fx.changes ("steady", []))).changed, 0);
    };

    // Silence: first the bars fall to dark (a paint per event while they do), then nothing.
    for (let i = 0; i < 240; ++i)
    {
        await emit ("torvelMeters", silence);
        await run (page, 33);
    }

    await quiet (silence);

    // A constant tone: one paint for the first event, then nothing.
    const before = await counts (page);
    await emit ("torvelMeters", tone (-20, -18));
    await run (page, 33);
    const first = await counts (page);
    assert.equal (first.frames - before.frames, 1, "the first event paints");
    await quiet (tone (-20, -18));
}

async function changingMeters (page, emit)
{
    await page.evaluate (() => window.__fx.snapshot ("columns"));
    const plateFrames = () => page.evaluate (() => window.__plate.frames);
    const plateBefore = await plateFrames();

    for (let i = 0; i < 30; ++i)
    {
        const before = await counts (page);
        await emit ("torvelMeters", tone (-30 + i, -12 - (i % 7)));
        await run (page, 33);
        const after = await counts (page);
        assert.equal (after.frames - before.frames, 1, "event " + i);

        const cleared = await page.evaluate (() => window.__fx.cleared);
        assert.ok (cleared.length > 0 && cleared.every ((r) => insideSome (r, columnBoxes)),
                   "event " + i + " cleared " + JSON.stringify (cleared));
    }

    const changes = await page.evaluate ((boxes) => window.__fx.changes ("columns", boxes), columnBoxes);
    assert.ok (changes.changed > 0);
    assert.equal (changes.outside, 0, JSON.stringify (changes));

    // The plate is redrawn for a meter event only when a readout's text changes: -3.04 still
    // reads −3.0 dBTP, -3.06 reads −3.1.
    assert.equal (await plateFrames(), plateBefore, "the moving bars never redrew the plate");
    const readout = async (truePeak, frames) =>
    {
        const payload = tone (-20, -18);
        payload.input.truePeak = truePeak;
        await emit ("torvelMeters", payload);
        await run (page, 33);
        assert.equal (await plateFrames(), plateBefore + frames, "input true peak " + truePeak);
    };
    await readout (-3.04, 0);
    await readout (-3.06, 1);
    await readout (-3.14, 1);
}

async function partialEqualsWhole (page, emit)
{
    const heat = await page.evaluate (() => window.__fx.hotspot ("heat-cap"));

    for (let i = 0; i < mixedRunLength; ++i)
    {
        if (i === 3)
            await page.mouse.move (heat.x, heat.y);

        if (i === 9)
            await page.mouse.move (5, 5);

        await emit ("torvelMeters", mixedTone (i));
        await run (page, 33);
    }

    await run (page, 2000);
    const last = await counts (page);
    assert.ok ((await page.evaluate (() => window.__fx.cleared)).length > 0, "the last paint was partial");
    await page.evaluate (() => window.__fx.snapshot ("partial"));

    // A whole repaint of the same scene: the canvas resized and back (the page lays out in real time).
    const resized = async (width) =>
    {
        for (let i = 0; i < 200 && await page.evaluate (() => document.getElementById ("fx-layer").width) !== width; ++i)
            await run (page, 20);

        await run (page, 50);
    };
    await page.setViewportSize ({ width: 1200, height: 750 });
    await resized (1199);
    await page.setViewportSize (viewport);
    await resized (1586);
    assert.ok ((await counts (page)).frames > last.frames, "repainted whole after the resizes");
    assert.deepEqual (await page.evaluate (() => window.__fx.cleared), [[0, 0, 1586, 992]]);
    assert.deepEqual (await page.evaluate (() => window.__fx.changes ("partial", [])), { changed: 0, outside: 0, example: null, most: 0 });
}

const ledAlpha = async (page) => Promise.all (ledY.map (async (y) => (await pixel (page, 1441, y + 5))[3]));

async function levels (page)
{
    await bars (page, { input: { bar: -Infinity, hold: -Infinity }, output: { bar: -6, hold: -Infinity } });
    const six = await ledAlpha (page);
    assert.ok (six.slice (0, 6).every ((a) => a < 8), "01 to 06 dark: " + six);
    assert.ok (six.slice (7).every ((a) => a > 250), "08 to 18 full: " + six);
    // 0.909 of the picture, over its own glow at the same share.
    assert.ok (six[6] > 225 && six[6] < 248, "07 at 0.909: " + six[6]);
    assert.equal ((await pixel (page, 1199, 480))[3], 0, "the input column stays dark");

    await bars (page, { input: { bar: 20, hold: null }, output: { bar: 20, hold: null } });
    assert.ok ((await ledAlpha (page)).every ((a) => a > 250), "+20 dB lights all");
    const red = await pixel (page, 1441, ledY[0] + 5);
    const amber = await pixel (page, 1441, ledY[17] + 5);
    assert.ok (red[0] > 200 && amber[0] > 200, red + " / " + amber);

    for (const detail of [{ output: { bar: -Infinity, hold: null } }, { input: { bar: -6 } }, {}])
    {
        await bars (page, detail);
        assert.ok ((await ledAlpha (page)).every ((a) => a === 0), "none lit for " + JSON.stringify (detail));
    }
}

async function holds (page)
{
    const column = () => page.evaluate (() => window.__fx.opaqueRows (1419, 236, 548));

    await bars (page, { output: { bar: -Infinity, hold: -70 } });
    assert.deepEqual (await column(), [], "-70 dB: no line");

    await bars (page, { output: { bar: -Infinity, hold: 3 } });
    assert.deepEqual (await column(), [296, 297]);
    const line = await pixel (page, 1419, 296);
    assert.ok (line[0] > 240 && line[1] < 110 && line[2] < 100, "red-tinted: " + line);
    assert.deepEqual (await pixel (page, 1416, 296), [0, 0, 0, 0], "the line ends 3 px beside the LEDs");

    await bars (page, { output: { bar: -Infinity, hold: -12 } });
    const amber = await pixel (page, 1419, Math.round (table.meterTicks.find ((tick) => tick[1] === -12)[0]));
    assert.ok (amber[1] > 200 && amber[2] > 140, "amber below 0 dB: " + amber);

    await bars (page, { output: { bar: -Infinity, hold: 15 } });
    assert.deepEqual (await column(), [242, 243], "+15 dB: at the top of LED 01");
    await bars (page, { output: { bar: -Infinity, hold: -Infinity } });
}

async function spring (page)
{
    await page.evaluate (() => window.Torvel.setParam ("heat", 80));
    const path = [];

    for (let ms = 0; ms < 1000 && (path.length === 0 || path[path.length - 1] !== 80); ms += 16)
    {
        await run (page, 16);
        path.push (await knob (page, "heat"));

        if (path.length === 8)
            assert.ok ((await page.evaluate (() => window.__plate.texts)).includes ("80%"), "the value text is the value, not the glide");
    }

    const arrival = path.length * 16;
    assert.ok (arrival > 400 && arrival < 600, "arrives after " + arrival + " ms: " + path.join (" "));
    assert.ok (path.every ((v, i) => v >= 46 && v <= 80 && (i === 0 || v >= path[i - 1])), "rises without overshoot");
    assert.ok (path.some ((v) => v > 50 && v < 76), "glides");
    assert.equal (await page.evaluate (() => window.Torvel.getState().v.heat), 80);
    await page.evaluate (() => window.Torvel.setParam ("heat", 46));
    await run (page, 3000);
}

async function bypass (page)
{
    await page.evaluate (() => window.Torvel.action ("bypass"));
    await run (page, 1200);
    const veiled = await pixel (page, 700, 600);
    assert.ok (Math.abs (veiled[3] - 77) <= 2, "veil at 0.30: " + veiled);

    await page.evaluate (() => window.Torvel.action ("bypass"));
    await run (page, 450);
    const light = await pixel (page, 1380, 600);
    assert.ok (light[0] > light[2], "a warm bloom passes: " + light);
    await run (page, 1500);
    const rested = await counts (page);
    assert.deepEqual ((await pixel (page, 700, 600))[3], 0);
    await run (page, 1000);
    assert.equal ((await counts (page)).frames, rested.frames);
}

test ("reduced motion: no sweep, knobs jump, the veil and the bloom on leaving BYPASS still show", async () =>
{
    const beforeLoad = async (page) => { await page.emulateMedia ({ reducedMotion: "reduce" }); await installFxProbe (page); };

    await withPage ({ viewport, beforeLoad }, async ({ page }) =>
    {
        await plateReady (page);
        assert.equal (await knob (page, "heat"), 46);
        await run (page, 40);
        assert.deepEqual (await pixel (page, 700, 600), [0, 0, 0, 0], "no power-on darkness");

        await page.evaluate (() => window.Torvel.setParam ("heat", 80));
        await run (page, 20);
        assert.equal (await knob (page, "heat"), 80);

        await page.evaluate (() => window.Torvel.action ("bypass"));
        await run (page, 1200);
        assert.ok ((await pixel (page, 700, 600))[3] > 70);
        await page.evaluate (() => window.Torvel.action ("bypass"));
        await run (page, 450);
        const light = await pixel (page, 1380, 600);
        assert.ok (light[0] > light[2], "the bloom shows: " + light);
    });
});
