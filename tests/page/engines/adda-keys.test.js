"use strict";
// The keyboard with the AD/DA screen open, in WebKitGTK and in Chromium, with real keys: Tab
// from the start walks the faceplate's header, the AD/DA key and then the screen, never a
// hotspot the screen covers; a covered knob focused by script takes no key; the control list
// keeps its controls; Escape closes the screen with the focus back on its key, and Tab reaches
// the covered hotspots again.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");

const replies = { torvelHello: () => null, torvelView: () => true, torvelSetState: () => true, torvelSetParam: () => true,
                  torvelGesture: () => true };

// What has the focus: the hotspot's layer, the element's id, or its AD/DA control name; and
// whether it is a faceplate hotspot lying under the screen (by where both are drawn).
function focused ()
{
    const element = document.activeElement;
    const screen = document.getElementById ("adda-screen").getBoundingClientRect();
    const box = element.getBoundingClientRect();
    const onFaceplate = element.closest ("#hotspots") !== null;
    return {
        name: element.getAttribute ("data-layer") || element.id || element.getAttribute ("aria-label") || element.tagName,
        covered: onFaceplate && box.top >= screen.top && box.bottom <= screen.bottom,
        onScreen: element.closest ("#adda-hot") !== null
    };
}

// Presses key and waits until the focus has moved (the engine takes real keys in its own time).
async function moveFocus (page, key)
{
    await page.evaluate (() => { window.__before = document.activeElement; });
    await page.keyboard.press (key);
    await page.waitForFunction (() => document.activeElement !== window.__before, undefined, { timeout: 30000 });
    return page.evaluate (focused);
}

// Focuses an element by script; resolves to what then has the focus.
function focusByScript (page, selector)
{
    return page.evaluate ((selector) =>
    {
        document.querySelector (selector).focus();
        return document.activeElement === document.querySelector (selector);
    }, selector);
}

async function keysWithScreenOpen (session)
{
    const { page } = session;
    await page.waitForFunction (() => document.querySelectorAll ("#hotspots .hot").length === 59, undefined, { timeout: 60000 });
    await page.evaluate (() => window.TorvelAdda.open());
    await page.waitForFunction (() => getComputedStyle (document.getElementById ("adda-screen")).opacity === "1", undefined, { timeout: 30000 });

    // From the start of the page: the header's enabled hotspots, the key, then the screen.
    const header = await page.evaluate (() =>
    {
        const screenTop = document.getElementById ("adda-screen").getBoundingClientRect().top;
        return [...document.querySelectorAll ("#hotspots .hot")].filter ((e) => ! e.disabled && e.getBoundingClientRect().top < screenTop)
                   .map ((e) => e.getAttribute ("data-layer"));
    });
    const walked = [];

    for (let step = 0; step < 40; ++step)
    {
        const now = await moveFocus (page, "Tab");
        walked.push (now);

        if (now.onScreen)
            break;
    }

    assert.deepEqual (walked.filter ((f) => f.covered), [], session.engine + ": covered hotspots in the tab order");
    assert.deepEqual (walked.map ((f) => f.name), [...header, "adda-key", "Input"], session.engine + ": the walk");
    assert.ok (header.includes ("input-cap") && header.includes ("settings"), "the header's hotspots: " + header);

    // The first Tab from the key goes into the screen.
    assert.equal (await focusByScript (page, "#adda-key"), true);
    assert.equal ((await moveFocus (page, "Tab")).name, "Input");
    assert.equal (await focusByScript (page, "[data-layer=logo-prism]"), true);
    assert.equal ((await moveFocus (page, "Tab")).name, "input-cap", "past the covered voices and circuit");

    // A covered knob cannot be focused, so its keys reach nothing: heat stays as it was.
    const heat = await page.evaluate (() => { document.activeElement.blur(); return window.Torvel.getState().v.heat; });
    const sentBefore = session.invokes.length;
    assert.equal (await focusByScript (page, "[data-layer=heat-cap]"), false, "the covered heat knob took the focus");
    await page.keyboard.press ("PageUp");
    await page.keyboard.press ("ArrowUp");
    await moveFocus (page, "Tab");   // the keys above have arrived once this one has
    assert.equal (await page.evaluate (() => window.Torvel.getState().v.heat), heat);
    assert.deepEqual (session.invokes.slice (sentBefore).map ((c) => c.name), []);

    // The control list, shown in place of the faceplate, keeps every control in reach.
    await page.evaluate (() => document.body.classList.add ("access-controls"));
    assert.equal (await focusByScript (page, ".valuefield[data-param=heat]"), true, "the list's heat field with the screen open");
    await page.evaluate (() => document.body.classList.remove ("access-controls"));

    // Escape closes the screen from inside it and hands the focus to the key.
    assert.equal (await focusByScript (page, "#adda-hot [data-param='adda_drive']"), true);
    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! window.TorvelAdda.isOpen && document.activeElement.id === "adda-key", undefined, { timeout: 30000 });
    assert.equal (await page.evaluate (() => document.querySelectorAll ("[inert]:not(#adda-screen)").length), 0);

    // The covered hotspots are back in the tab order, and take their keys again.
    assert.equal (await focusByScript (page, "[data-layer=logo-prism]"), true);
    assert.equal ((await moveFocus (page, "Tab")).name, "voice-ember");
    assert.equal (await focusByScript (page, "[data-layer=heat-cap]"), true);
    await page.keyboard.press ("PageUp");
    await page.waitForFunction ((heat) => window.Torvel.getState().v.heat === Math.min (100, heat + 10), heat, { timeout: 30000 });
}

for (const engine of engines)
    test (engine.name + ": with the AD/DA screen open the keyboard reaches the screen and the header, never what the screen covers",
          () => engine.withPage ({ replies, viewport: { width: 1586, height: 992 } }, keysWithScreenOpen));
