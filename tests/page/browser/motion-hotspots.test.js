"use strict";
// The overlay's answers to the faceplate's hotspots, on the page's own clock: a key blooms each
// time it turns on (also the first time its state is set), a press sinks and ripples, a knob
// glows under the pointer, the circuit select opens our own list, and the Presets dialog hangs
// under the preset display.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { plateReady } = require ("./plate-probe.js");
const { installFxProbe } = require ("./fx-probe.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const table = readTable (artDir);
const boxOf = (id) => { const l = table.layers.find ((layer) => layer.id === id); return [l.x, l.y, l.width, l.height]; };
const viewport = { width: 1586, height: 992 };

const run = (page, ms) => page.clock.runFor (ms);
const pixel = (page, x, y) => page.evaluate (([px, py]) => window.__fx.pixel (px, py), [x, y]);
const frames = (page) => page.evaluate (() => window.__fx.frames);
const hotspot = (page, layer) => page.evaluate ((l) => window.__fx.hotspot (l), layer);

// Opens the page and lets the power-on sweep and its light play out.
async function restingPage (session)
{
    await plateReady (session.page);
    await run (session.page, 5000);
}

test ("keys, knobs and the circuit select light the overlay", async (t) =>
{
    await withPage ({ viewport, beforeLoad: installFxProbe }, async (session) =>
    {
        const { page } = session;
        await restingPage (session);
        await t.test ("a key blooms when its pressed state turns on, also the first time, and not for a repeat", () => blooms (page));
        await t.test ("a press sinks its key and ripples from the pointer, then fades after the release", () => presses (page));
        await t.test ("a knob glows under the pointer and fades when the pointer leaves", () => hover (page));
        await t.test ("the circuit select opens our list; choosing sets the select and closes it", () => circuits (page));
    });
});

async function blooms (page)
{
    const [x, y, w, h] = boxOf ("gain-match");
    const centre = [x + w / 2, y + h / 2];
    await hotspot (page, "gain-match");
    const keyHotspot = (value) => page.evaluate (([v]) => { document.querySelector ("#hotspots [data-layer='gain-match']").setAttribute ("aria-pressed", v); }, [value]);

    await keyHotspot ("false");
    await run (page, 100);
    const before = await frames (page);
    await keyHotspot ("true");
    await run (page, 100);
    const lit = await pixel (page, ...centre);
    assert.ok (lit[3] > 40 && lit[0] > lit[2], "a warm red bloom: " + lit);
    await run (page, 700);
    assert.deepEqual (await pixel (page, ...centre), [0, 0, 0, 0], "over after 700 ms");
    const bloomFrames = (await frames (page)) - before;
    assert.ok (bloomFrames > 30 && bloomFrames < 60, bloomFrames + " frames");

    const rest = await frames (page);
    await keyHotspot ("true");
    await keyHotspot ("false");
    await run (page, 300);
    assert.equal (await frames (page), rest, "the same value again or a key turning off: no light");

    // A key added with its state already set is seen on (its first setting).
    await page.evaluate (() =>
    {
        const key = document.createElement ("button");
        key.className = "hot";
        key.setAttribute ("aria-pressed", "true");
        Object.assign (key.style, { position: "absolute", left: "10%", top: "50%", width: "5%", height: "5%" });
        document.getElementById ("hotspots").appendChild (key);
    });
    await run (page, 50);
    assert.ok ((await pixel (page, 0.125 * 1586, 0.525 * 992))[3] > 40);
    await run (page, 800);
}

async function presses (page)
{
    const point = await hotspot (page, "save");
    const [x, y, w, h] = boxOf ("save");
    // The key's click opens the Save dialog; it is closed again so the plate takes the pointer.
    const release = async () => { await page.mouse.up(); await page.evaluate (() => document.getElementById ("dialog").close()); };
    await page.mouse.move (point.x, point.y);
    await page.mouse.down();
    await run (page, 600);
    const held = await pixel (page, x + 4, y + h - 6);
    assert.ok (held[3] > 50 && held[3] < 80, "sunk while held (black at 0.24): " + held);
    assert.ok ((await pixel (page, x + 4, y + 2))[3] > held[3], "shaded towards the top");
    await release();
    await run (page, 250);
    assert.deepEqual (await pixel (page, x + 4, y + h - 6), [0, 0, 0, 0], "risen 220 ms after the release");
    const rest = await frames (page);
    await run (page, 200);
    assert.equal (await frames (page), rest);

    // The ripple spreads from the pointer while the key is held.
    await page.mouse.down();
    await run (page, 80);
    const nearPointer = await pixel (page, x + w / 2, y + h / 2);
    assert.ok (nearPointer[0] > nearPointer[2], "a warm ripple: " + nearPointer);
    await release();
    await run (page, 800);
}

async function hover (page)
{
    const point = await hotspot (page, "heat-cap");
    const dial = table.knobRendering.dials.heat;
    const haloAt = [dial.center[0] + 1.0 * dial.trackRadii[0], dial.center[1]];
    await page.mouse.move (point.x, point.y);
    await run (page, 400);
    const glow = await pixel (page, ...haloAt);
    assert.ok (glow[3] > 0 && glow[0] > glow[2], "warm halo: " + glow);
    await page.mouse.move (5, 5);
    await run (page, 600);
    assert.deepEqual (await pixel (page, ...haloAt), [0, 0, 0, 0]);
}

async function circuits (page)
{
    const point = await hotspot (page, "circuit");
    await page.evaluate (() =>
    {
        window.__changes = [];
        document.querySelector ("#hotspots .circuithit").addEventListener ("change", (event) => window.__changes.push (event.target.value));
    });
    await page.mouse.click (point.x, point.y);
    const list = await page.evaluate (() =>
    {
        const menu = document.querySelector (".fx-menu");
        return menu && { role: menu.getAttribute ("role"), label: menu.getAttribute ("aria-label"),
                         items: Array.from (menu.children, (b) => b.textContent + (b.getAttribute ("aria-selected") === "true" ? "*" : "")),
                         focused: document.activeElement.textContent };
    });
    assert.deepEqual (list, { role: "listbox", label: "Ember preamp circuit", items: ["CIRCUIT A*", "CIRCUIT B", "CIRCUIT C", "CIRCUIT D"], focused: "CIRCUIT A" });

    await page.keyboard.press ("ArrowUp");
    assert.equal (await page.evaluate (() => document.activeElement.textContent), "CIRCUIT D", "arrows wrap");
    await page.click (".fx-menu >> text=CIRCUIT C");
    await run (page, 200);
    assert.deepEqual (await page.evaluate (() => [window.__changes, document.querySelectorAll (".fx-menu").length,
                                                  document.activeElement.classList.contains ("circuithit")]), [["C"], 0, true]);

    await page.mouse.click (point.x, point.y);
    await page.keyboard.press ("Escape");
    await run (page, 200);
    assert.equal (await page.evaluate (() => document.querySelectorAll (".fx-menu").length), 0, "Escape closes it");
}

test ("reduced motion: no key blooms and no presses are drawn; on a screen of 3 device pixels per pixel the overlay has 2", async () =>
{
    await withPage ({ viewport: { width: 800, height: 500 }, deviceScaleFactor: 3, reducedMotion: true, beforeLoad: installFxProbe }, async (session) =>
    {
        const { page } = session;
        await restingPage (session);
        const sizes = await page.evaluate (() =>
        {
            const plate = document.getElementById ("plateCanvas").getBoundingClientRect(), overlay = document.getElementById ("fx-layer");
            return [overlay.width, overlay.height, Math.round (2 * plate.width), Math.round (2 * plate.height), devicePixelRatio];
        });
        assert.deepEqual (sizes.slice (0, 2), sizes.slice (2, 4));
        assert.equal (sizes[4], 3);
        const rest = await frames (page);
        const point = await hotspot (page, "gain-match");
        await page.evaluate (() => document.querySelector ("#hotspots [data-layer='gain-match']").setAttribute ("aria-pressed", "true"));
        await page.mouse.move (point.x, point.y);
        await page.mouse.down();
        await run (page, 300);
        await page.mouse.up();
        await run (page, 300);
        assert.equal (await frames (page), rest);
    });
});

test ("the Presets dialog hangs 8 px under the preset display, or spans the window when less than 320 px are left", async () =>
{
    // A window 542 px wide shows the plate 542 px wide, centred in the window's height, so the
    // preset display's hotspot ends 100 px from the top in a window 500 px high, and in one
    // 361 px wide and 400 px high.
    for (const [width, height, expected] of [[542, 500, { top: 108, maxHeight: 380 }], [361, 400, { top: 12, maxHeight: 376 }]])
    {
        await withPage ({ viewport: { width, height }, beforeLoad: installFxProbe }, async ({ page }) =>
        {
            await plateReady (page);
            const anchor = await hotspot (page, "preset-select");
            assert.ok (Math.abs (anchor.bottom - 100) < 0.5, "the hotspot ends at " + anchor.bottom);

            await page.evaluate (() => window.Torvel.action ("presets"));
            await run (page, 50);
            const placed = await page.evaluate (() =>
            {
                const dialog = document.getElementById ("dialog");
                const rect = dialog.getBoundingClientRect();
                return { drop: dialog.classList.contains ("fx-drop"), top: parseFloat (dialog.style.top), maxHeight: parseFloat (dialog.style.maxHeight),
                         left: parseFloat (dialog.style.left), right: innerWidth - parseFloat (dialog.style.left) - rect.width };
            });
            assert.deepEqual ({ drop: placed.drop, top: placed.top, maxHeight: placed.maxHeight }, Object.assign ({ drop: true }, expected));
            // Centred under the display, but never closer than 8 px to the window's edges: in
            // these windows, 30 px wider than the dialog, it keeps 8 px from the right edge.
            assert.deepEqual ([placed.left, placed.right], [22, 8], JSON.stringify (placed));

            // Another dialog is placed where the style sheet puts it.
            await page.evaluate (() => window.Torvel.action ("settings"));
            await run (page, 50);
            assert.deepEqual (await page.evaluate (() => [document.getElementById ("dialog").classList.contains ("fx-drop"), document.getElementById ("dialog").style.top]), [false, ""]);

            // The dialog closes at once and fades where it was, letting the pointer through;
            // a new dialog meanwhile ends the fade.
            const closing = () => page.evaluate (() =>
            {
                const dialog = document.getElementById ("dialog");
                return { open: dialog.open, className: Array.from (dialog.classList).sort().join (" "), drawn: dialog.getBoundingClientRect().height > 0,
                         pointer: getComputedStyle (dialog).pointerEvents };
            });
            await page.evaluate (() => document.getElementById ("dialog").close());
            await run (page, 100);
            assert.deepEqual (await closing(), { open: false, className: "fx-closing", drawn: true, pointer: "none" });
            await page.evaluate (() => window.Torvel.action ("presets"));
            await run (page, 300);
            assert.deepEqual ((await closing()).open, true);
            assert.equal ((await closing()).className.includes ("fx-closing"), false);
            await page.keyboard.press ("Escape");
            await run (page, 100);
            assert.deepEqual (await closing(), { open: false, className: "fx-closing fx-drop", drawn: true, pointer: "none" }, "Escape closes with the motion too");
            await run (page, 100);
            assert.deepEqual (await closing(), { open: false, className: "", drawn: false, pointer: "auto" });
        });
    }
});
