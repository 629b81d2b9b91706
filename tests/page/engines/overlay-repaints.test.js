"use strict";
// The motion overlay's repaints in the engine the editor shows the page in (WebKitGTK) and in
// Chromium, on real time: a steady meter payload requests no frame after its first paint and
// leaves the pixels alone; changing bars paint once per event, only inside the LED columns'
// boxes; and after partial repaints (LEDs, hold lines, a knob's light fading in and out) the
// overlay holds exactly the pixels a whole repaint of the same scene gives.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");
const { motionAtRest } = require ("../harness/motion-rest.js");
const { until } = require ("../harness/until.js");
const { fxProbe, tone, ledColumnBoxes, insideSome, mixedTone, mixedRunLength } = require ("../browser/fx-probe.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const viewport = { width: 1586, height: 992 };
const columnBoxes = ledColumnBoxes (readTable (artDir));
const sleep = (ms) => new Promise ((resolve) => setTimeout (resolve, ms));

for (const engine of engines)
{
    test (engine.name + ": the overlay repaints only what changes, and that exactly", () => engine.withPage ({ viewport }, async ({ page, emit }) =>
    {
        const counts = () => page.evaluate (() => ({ frames: window.__fx.frames, requests: window.__fx.requests, cleared: window.__fx.cleared }));
        // Resolves once the page has run two more animation frames (asked for outside the probe's
        // count): a paint that an event already handled asked for has happened by then, however
        // long a frame takes on a busy machine.
        const framesPassed = () => page.evaluate (() => new Promise ((resolve) => window.__plainFrame (() => window.__plainFrame (() => resolve (true)))));
        // Emits one payload and waits for its paint; resolves to the paints it took.
        const paintOf = async (payload) =>
        {
            const before = (await counts()).frames;
            await emit ("torvelMeters", payload);
            await until ("no paint for a meter event", async () => (await counts()).frames > before, 30);
            await framesPassed();
            return (await counts()).frames - before;
        };

        await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 120000 });
        await motionAtRest (page);
        await page.evaluate (() => { window.__plainFrame = window.requestAnimationFrame.bind (window); return true; });
        await page.evaluate (fxProbe);

        // Steady: the first event paints, thirty more at 30 Hz request nothing and change nothing.
        assert.equal (await paintOf (tone (-20, -18)), 1);
        await motionAtRest (page);
        await page.evaluate (() => { window.__fx.countFrameRequests(); window.__fx.snapshot ("steady"); });
        const steady = await counts();

        for (let i = 0; i < 30; ++i)
        {
            await emit ("torvelMeters", tone (-20, -18));
            await sleep (33);
        }

        await framesPassed();
        const after = await counts();
        assert.deepEqual ([after.frames, after.requests], [steady.frames, 0], "no frame after the first paint");
        assert.equal ((await page.evaluate (() => window.__fx.changes ("steady", []))).changed, 0);

        // Changing bars: one paint per event, inside the LED columns' boxes.
        await page.evaluate (() => window.__fx.snapshot ("columns"));

        for (let i = 0; i < 12; ++i)
        {
            assert.equal (await paintOf (tone (-30 + 2 * i, -12 - (i % 5))), 1, "event " + i);
            const cleared = (await counts()).cleared;
            assert.ok (cleared.length > 0 && cleared.every ((r) => insideSome (r, columnBoxes)), "event " + i + " cleared " + JSON.stringify (cleared));
        }

        const columns = await page.evaluate ((boxes) => window.__fx.changes ("columns", boxes), columnBoxes);
        assert.ok (columns.changed > 0 && columns.outside === 0, JSON.stringify (columns));

        // Partial repaints while a knob's light comes and goes and the holds move, then the same
        // scene repainted whole (the canvas resized and back): not one pixel differs.
        const heat = await page.evaluate (() => { const r = document.querySelector ("#hotspots [data-layer='heat-cap']").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });

        for (let i = 0; i < mixedRunLength; ++i)
        {
            if (i === 2)
                await page.mouse.move (heat[0], heat[1]);

            if (i === 12)
                await page.mouse.move (viewport.width - 5, 5);

            await emit ("torvelMeters", mixedTone (i));
            await sleep (33);
        }

        await motionAtRest (page);
        const partial = await counts();
        assert.ok (partial.cleared.length > 0 && ! partial.cleared.some ((r) => r[2] === viewport.width), "the last paint was partial");
        await page.evaluate (() => window.__fx.snapshot ("partial"));

        const resized = (width) => until ("the overlay at " + width + " px", () => page.evaluate ((w) => document.getElementById ("fx-layer").width === w, width), 30);
        await page.setViewportSize ({ width: 1200, height: 750 });
        await resized (1199);
        await page.setViewportSize (viewport);
        await resized (viewport.width);
        await motionAtRest (page);
        assert.deepEqual ((await counts()).cleared, [[0, 0, viewport.width, viewport.height]], "repainted whole");
        assert.deepEqual (await page.evaluate (() => window.__fx.changes ("partial", [])), { changed: 0, outside: 0, example: null, most: 0 });
    }));
}
