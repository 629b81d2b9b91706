"use strict";
// The AD/DA screen in WebKitGTK and in Chromium, with real input: the key opens it and tells the
// processor, it draws, a drag on the drive knob sends its values inside one gesture, and Escape
// closes it again.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");
const { until } = require ("../harness/until.js");

const replies = { torvelHello: () => null, torvelView: () => true, torvelSetParam: () => true, torvelGesture: () => true };

async function middle (page, selector)
{
    return page.evaluate ((selector) =>
    {
        const box = document.querySelector (selector).getBoundingClientRect();
        return { x: Math.round (box.left + box.width / 2), y: Math.round (box.top + box.height / 2), height: box.height };
    }, selector);
}

const calls = (session) => session.invokes.filter ((c) => c.name !== "torvelHello").map ((c) => [c.name, ...c.params]);

async function screenFlow (session)
{
    const { page } = session;
    await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 60000 });
    await page.waitForFunction (() => window.TorvelAdda !== undefined);

    await page.click ("#adda-key");
    await page.waitForFunction (() => getComputedStyle (document.getElementById ("adda-screen")).opacity === "1", undefined, { timeout: 30000 });
    const drawn = await page.evaluate (() =>
    {
        const data = document.getElementById ("addaCanvas").getContext ("2d").getImageData (0, 0, 1586, 863).data;
        let opaque = 0;
        for (let i = 3; i < data.length; i += 4 * 97)
            opaque += data[i] === 255 ? 1 : 0;
        return opaque / (data.length / (4 * 97));
    });
    assert.ok (drawn > 0.95, "the screen's canvas is drawn: " + drawn);

    const knob = await middle (page, "#adda-hot [data-param='adda_drive']");
    const canvas = await middle (page, "#addaCanvas");
    const up = Math.round (46 * canvas.height / 863);
    await page.mouse.move (knob.x, knob.y);
    await page.mouse.down();
    await page.mouse.move (knob.x, knob.y - Math.round (up / 2));
    await page.mouse.move (knob.x, knob.y - up);
    await page.mouse.up();
    // The page's calls reach the test in their own time.
    await until ("the drive drag's gesture did not end",
                 () => calls (session).some ((c) => c[0] === "torvelGesture" && c[1] === "end"));

    const sent = calls (session);
    const gestures = sent.filter ((c) => c[0] === "torvelGesture");
    const values = sent.filter ((c) => c[0] === "torvelSetParam").map ((c) => c[2]);
    assert.deepEqual (sent[0], ["torvelView", "adda"]);
    assert.deepEqual (gestures, [["torvelGesture", "begin", "adda_drive"], ["torvelGesture", "end", "adda_drive"]]);
    assert.ok (values.length >= 1 && Math.abs (values[values.length - 1] - 55) <= 0.5, "drive " + values);
    assert.ok (sent.indexOf (gestures[0]) < sent.findIndex ((c) => c[0] === "torvelSetParam"), "the values come inside the gesture");

    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! window.TorvelAdda.isOpen);
    await until ("the processor was not told the screen closed", () => calls (session).some ((c) => c[0] === "torvelView" && c[1] === "main"))
              .catch (() => {});
    assert.deepEqual (calls (session).slice (-1), [["torvelView", "main"]]);
}

for (const engine of engines)
    test (engine.name + ": the AD/DA screen opens from its key, draws, takes a drive drag and closes on Escape",
          () => engine.withPage ({ replies }, screenFlow));
