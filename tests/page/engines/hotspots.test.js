"use strict";
// The faceplate's hotspots in WebKitGTK and in Chromium, with real input: a heat drag that
// clamps at the top and comes back, in one gesture; a wheel notch; a key; a chain tile's click
// and drag; the help menu's way to the control list. Each engine runs the same steps.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");

const replies = { torvelSetState: () => true, torvelGesture: () => true };
const heat = (page) => page.evaluate (() => window.Torvel.getState().v.heat);

async function middle (page, layer)
{
    return page.evaluate ((layer) =>
    {
        const box = document.querySelector ("[data-layer=" + layer + "]").getBoundingClientRect();
        return { x: Math.round (box.left + box.width / 2), y: Math.round (box.top + box.height / 2) };
    }, layer);
}

async function hotspots (session)
{
    const { page } = session;
    await page.waitForFunction (() => document.querySelectorAll ("#hotspots .hot").length === 59, undefined, { timeout: 60000 });

    // 80 px up from 46 is 96; far past the top is 100; 10 px back down is 93.8.
    const knob = await middle (page, "heat-cap");
    await page.mouse.move (knob.x, knob.y);
    await page.mouse.down();

    for (const dy of [20, 40, 60, 80])
        await page.mouse.move (knob.x, knob.y - dy);

    await page.waitForFunction (() => window.Torvel.getState().v.heat === 96);

    for (const dy of [120, 160, 200, 240, 230])
        await page.mouse.move (knob.x, knob.y - dy);

    await page.waitForFunction (() => window.Torvel.getState().v.heat === 93.8);
    await page.mouse.up();
    await session.settled();
    const gestures = session.invokes.filter ((c) => c.name === "torvelGesture").map ((c) => c.params.join (" "));
    assert.deepEqual (gestures, ["begin heat", "end heat"]);

    // A wheel notch up on trim, a Shift+PageUp on input.
    const trim = await middle (page, "trim-cap");
    await page.mouse.move (trim.x, trim.y);
    await page.mouse.wheel (0, -100);
    await page.waitForFunction (() => window.Torvel.getState().v.trim === -0.5);
    await page.focus ("[data-layer=input-cap]");
    await page.keyboard.press ("Shift+PageUp");
    await page.waitForFunction (() => window.Torvel.getState().v.input === -1);

    // A tile clicked opens its stage; dragged to the end of the bay it moves there.
    await page.click ("[data-layer=chain-bond]");
    await page.waitForFunction (() => document.getElementById ("dialog").getAttribute ("data-stage") === "bond");
    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! document.getElementById ("dialog").open);
    const tile = await middle (page, "chain-bond");
    const last = await middle (page, "chain-preamp");
    await page.mouse.move (tile.x, tile.y);
    await page.mouse.down();

    for (const x of [tile.x + 40, tile.x + 400, last.x])
        await page.mouse.move (x, tile.y);

    await page.mouse.up();
    await page.waitForFunction (() => window.Torvel.getState().chain[6] === "bond");

    // The help menu leads to the control list.
    await page.click ("[data-layer=logo-prism]");
    await page.click ("#skin-menu .menu-buttons button");
    assert.equal (await page.evaluate (() => document.body.classList.contains ("access-controls") && document.activeElement.id), "editor-return");
    assert.equal (await heat (page), 93.8);
}

for (const engine of engines)
    test (engine.name + ": a knob drag, the wheel, a key, a chain tile and the help menu on the faceplate", () =>
        engine.withPage ({ replies, viewport: { width: 1586, height: 992 } }, hotspots));
