"use strict";
// One Escape closes one thing, the one on top, in WebKitGTK and in Chromium with real input: with
// the AD/DA screen open, the logo's panel over it closes first and the screen stays, with no view
// sent; so does the control list shown over the screen; only then does Escape close the screen
// and tell the processor.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");
const { until } = require ("../harness/until.js");

const replies = { torvelHello: () => null, torvelView: () => true };

const views = (session) => session.invokes.filter ((c) => c.name === "torvelView").map ((c) => c.params[0]);

async function escapeOnTop (session)
{
    const { page } = session;
    await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 60000 });
    await page.waitForFunction (() => window.TorvelAdda !== undefined);
    const where = () => page.evaluate (() => ({
        panel: ! document.getElementById ("skin-menu").hidden,
        list: document.body.classList.contains ("access-controls"),
        screen: window.TorvelAdda.isOpen
    }));
    // The page's calls reach the test in their own time: what was sent after a key is known
    // once every call the page had made by then is in.
    const viewsNow = async () =>
    {
        await session.settled();
        return views (session);
    };

    await page.click ("#adda-key");
    await until ("the screen did not tell the processor it opened", () => views (session).length === 1);

    await page.click ("[data-layer=logo-prism]");
    assert.deepEqual (await where(), { panel: true, list: false, screen: true });
    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => document.getElementById ("skin-menu").hidden);
    assert.deepEqual (await where(), { panel: false, list: false, screen: true }, "the panel closed, the screen under it stayed");
    assert.deepEqual (await viewsNow(), ["adda"]);

    await page.click ("[data-layer=logo-prism]");
    await page.click ("#skin-menu .menu-buttons button");
    assert.deepEqual (await where(), { panel: false, list: true, screen: true });
    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! document.body.classList.contains ("access-controls"));
    assert.deepEqual (await where(), { panel: false, list: false, screen: true }, "the list closed, the screen behind it stayed");
    assert.deepEqual (await viewsNow(), ["adda"]);

    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! window.TorvelAdda.isOpen);
    await until ("the processor was not told the screen closed", () => views (session).length === 2);
    assert.deepEqual (await viewsNow(), ["adda", "main"]);
}

for (const engine of engines)
    test (engine.name + ": Escape closes the panel, then the list, then the AD/DA screen under them, one at a time",
          () => engine.withPage ({ replies }, escapeOnTop));
