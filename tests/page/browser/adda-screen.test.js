"use strict";
// The AD/DA screen in Chromium with the stand-in backend: opening and closing and what the
// processor is told, restore, drags, wheel bursts, keys and clicks with exactly the calls they
// must make, host gestures that are never left open, needles at the angle table, the status
// display, accessibility, reduced motion and an idle screen that asks for no frames.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { AxeBuilder } = require ("@axe-core/playwright");
const { withPage } = require ("../harness/index.js");
const { loadPageModule } = require ("../unit/module-loader.js");

const defaults = Object.fromEntries (loadPageModule ("adda").ADDA_PARAMS.map ((p) => [p.id, p.def]));

const answered = { torvelHello: () => null, torvelView: () => true, torvelSetParam: () => true, torvelGesture: () => true };
const options = { viewport: { width: 1586, height: 992 }, replies: answered, beforeLoad: installScreenProbe };

// Counts animation frames the page asks for (with the time of the last request and the frames
// asked for but not yet run), and records, per canvas other than the plate's (the screen draws
// each part into a canvas of its own), the last rotation and the characters written since the
// canvas was last cleared.
function installScreenProbe (page)
{
    return page.addInitScript (() =>
    {
        const rotations = new Map();
        const texts = new Map();
        const probe = {
            frames: 0,
            needles: () => [...rotations.values()],
            text: () => [...texts.values()].join ("|")
        };
        window.__adda = probe;
        const request = window.requestAnimationFrame.bind (window);
        const cancel = window.cancelAnimationFrame.bind (window);
        const pending = new Set();
        probe.callers = [];
        probe.lastRequestAt = performance.now();
        probe.pending = () => pending.size;
        window.requestAnimationFrame = (callback) =>
        {
            probe.frames += 1;
            probe.lastRequestAt = performance.now();
            probe.callers = probe.callers.slice (-4).concat ([String (new Error().stack).split ("\n").slice (2, 5).join (" < ")]);
            const id = request ((time) => { pending.delete (id); callback (time); });
            pending.add (id);
            return id;
        };
        window.cancelAnimationFrame = (id) =>
        {
            pending.delete (id);
            cancel (id);
        };
        const screenCanvas = (context) => context.canvas.id !== "plateCanvas";
        const prototype = CanvasRenderingContext2D.prototype;
        const rotate = prototype.rotate, clear = prototype.clearRect, fillText = prototype.fillText;

        prototype.rotate = function (radians)
        {
            if (screenCanvas (this))
                rotations.set (this.canvas, radians * 180 / Math.PI);
            return rotate.call (this, radians);
        };

        prototype.clearRect = function (...args)
        {
            if (screenCanvas (this))
                texts.set (this.canvas, "");
            return clear.apply (this, args);
        };

        prototype.fillText = function (text, ...rest)
        {
            if (screenCanvas (this))
                texts.set (this.canvas, (texts.get (this.canvas) || "") + text);
            return fillText.call (this, text, ...rest);
        };
    });
}

async function ready (page)
{
    await page.waitForFunction (() => window.TorvelAdda && document.getElementById ("skin-root").getAttribute ("data-ready") === "true",
                                undefined, { timeout: 60000 });
}


// The calls made since mark, as [name, ...params].
function callsSince (session, mark)
{
    return session.invokes.slice (mark).map ((c) => [c.name, ...c.params]).filter ((c) => c[0] !== "torvelHello");
}

async function centreOf (page, selector)
{
    const box = await page.locator (selector).boundingBox();
    return [Math.round (box.x + box.width / 2), Math.round (box.y + box.height / 2)];
}

const knob = (id) => "#adda-hot [data-param='" + id + "']";

// Every value back at its default, and the pointer away from the controls.
async function resetScreen (page)
{
    await page.mouse.move (2, 2);
    await page.evaluate ((values) => window.TorvelAdda.restore (values), defaults);
}

async function openScreen (session)
{
    if (await session.page.evaluate (() => window.TorvelAdda.isOpen))
        return;

    await session.page.click ("#adda-key");
    await session.page.waitForFunction (() => getComputedStyle (document.getElementById ("adda-screen")).opacity === "1");
}

async function openingAndClosing (session)
{
    const { page } = session;
    let mark = session.invokes.length;

    await page.click ("#adda-key");
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelView", "adda"]]);
    assert.equal (await page.evaluate (() => window.TorvelAdda.isOpen), true);
    assert.deepEqual (await page.evaluate (() => [document.getElementById ("adda-screen").dataset.state,
                                                  document.getElementById ("adda-screen").getAttribute ("aria-hidden"),
                                                  document.getElementById ("plate-shell").classList.contains ("adda-open")]),
                      ["open", "false", true]);

    mark = session.invokes.length;
    await page.keyboard.press ("Escape");
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelView", "main"]]);
    assert.equal (await page.evaluate (() => window.TorvelAdda.isOpen), false);

    mark = session.invokes.length;
    await session.emit ("torvelView", "adda");
    assert.equal (await page.evaluate (() => window.TorvelAdda.isOpen), true);
    await session.emit ("torvelView", "adda");
    await page.evaluate (() => window.TorvelAdda.close());
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelView", "main"]], "the host's view sent nothing back; the user's close sent main");

    mark = session.invokes.length;
    await page.evaluate (() => { window.TorvelAdda.close(); window.TorvelAdda.open(); window.TorvelAdda.open(); });
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelView", "adda"]], "a request for the state it has does nothing");
}

async function valuesAndRestore (session)
{
    const { page } = session;
    const values = await page.evaluate (() => window.TorvelAdda.values());
    assert.equal (Object.keys (values).length, 22);
    assert.ok (! ("adda_bits" in values) && ! ("adda_dither" in values));
    assert.equal (values.adda_drive, 35);

    const mark = session.invokes.length;
    const after = await page.evaluate (() =>
    {
        window.TorvelAdda.restore ({ slam_on: 0.6, adda_sat: 1.6, adda_width: 1.234, adda_bits: 0, nonsense: 3, adda_drive: NaN,
                                     adda_input: "4", adda_mono_hz: Infinity, __proto__: { adda_ceiling: -5 } });
        window.TorvelAdda.restore ("not an object");
        window.TorvelAdda.restore (null);
        return window.TorvelAdda.values();
    });
    assert.deepEqual ([after.slam_on, after.adda_sat, after.adda_width, after.adda_drive, after.adda_input, after.adda_mono_hz, after.adda_ceiling],
                      [1, 2, 1.234, 35, 0, 120, -0.1]);
    assert.equal ("nonsense" in after, false);
    assert.deepEqual (callsSince (session, mark), [], "restore tells the processor nothing");

    await openScreen (session);
    // The screen draws on its next animation frame, which a loaded machine may hold back.
    const shown = await page.waitForFunction (() => window.__adda.text().includes ("1.23"), undefined, { timeout: 10000 })
                            .then (() => true, () => false);
    assert.ok (shown, "the width display shows 1.23");
}

async function driveAndReleaseDrags (session)
{
    const { page } = session;
    await openScreen (session);

    const [x, y] = await centreOf (page, knob ("adda_drive"));
    let mark = session.invokes.length;
    await page.mouse.move (x, y);
    await page.mouse.down();
    await page.mouse.move (x, y - 0.1);
    await page.mouse.move (x + 3, y - 0.1);
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelGesture", "begin", "adda_drive"]], "moves within one 0.1 step send nothing");
    await page.mouse.move (x, y - 46);
    await page.mouse.move (x + 5, y - 46);
    await page.mouse.up();
    await session.settled();
    assert.deepEqual (callsSince (session, mark), [["torvelGesture", "begin", "adda_drive"], ["torvelSetParam", "adda_drive", 55],
                                                   ["torvelGesture", "end", "adda_drive"]]);
    assert.equal (await page.textContent ("#adda-tip"), "Drive \u00b7 55.0%");

    for (const [dy, index, text] of [[-70, 9, "1.5 s"], [70, 4, "75 ms"]])
    {
        await page.evaluate (() => window.TorvelAdda.restore ({ slam_release: 6 }));
        const [rx, ry] = await centreOf (page, knob ("slam_release"));
        mark = session.invokes.length;
        await page.mouse.move (rx, ry);
        await page.mouse.down();
        await page.mouse.move (rx, ry + dy, { steps: 5 });
        await page.mouse.up();
        await session.settled();
        const sent = callsSince (session, mark).filter ((c) => c[0] === "torvelSetParam");
        assert.deepEqual (sent[sent.length - 1], ["torvelSetParam", "slam_release", index]);
        assert.equal (await page.textContent ("#adda-tip"), "FET release \u00b7 " + text);
    }
}

async function hostUpdateDuringDrag (session)
{
    const { page } = session;
    await openScreen (session);
    const [x, y] = await centreOf (page, knob ("adda_drive"));
    await page.mouse.move (x, y);
    await page.mouse.down();
    await page.mouse.move (x, y - 46);
    await session.emit ("torvelAdda", { adda_drive: 10, adda_input: 6 });
    const during = await page.evaluate (() => window.TorvelAdda.values());
    await page.mouse.up();
    assert.deepEqual ([during.adda_drive, during.adda_input], [55, 6]);
    await session.emit ("torvelAdda", { adda_drive: 10 });
    assert.equal ((await page.evaluate (() => window.TorvelAdda.values())).adda_drive, 10, "after the drag the host's value holds");
}

async function gesturesNeverLeftOpen (session)
{
    const { page } = session;
    await openScreen (session);
    const gestures = (mark) => callsSince (session, mark).filter ((c) => c[0] === "torvelGesture");
    const [dx, dy] = await centreOf (page, knob ("adda_drive"));
    const [ix, iy] = await centreOf (page, knob ("adda_input"));

    // Two fingers: the second one, on another knob, starts nothing; the first one's lift ends its gesture.
    const cdp = await page.context().newCDPSession (page);
    let mark = session.invokes.length;
    await cdp.send ("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: dx, y: dy, id: 1 }] });
    await cdp.send ("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: dx, y: dy, id: 1 }, { x: ix, y: iy, id: 2 }] });
    await cdp.send ("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: dx, y: dy, id: 1 }, { x: ix, y: iy - 40, id: 2 }] });
    await cdp.send ("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: dx, y: dy, id: 1 }] });
    await cdp.send ("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await session.settled();
    assert.deepEqual (gestures (mark), [["torvelGesture", "begin", "adda_drive"], ["torvelGesture", "end", "adda_drive"]]);
    assert.equal ((await page.evaluate (() => window.TorvelAdda.values())).adda_input, 0, "the second finger moved nothing");

    const endings = {
        "a window blur": () => page.evaluate (() => window.dispatchEvent (new Event ("blur"))),
        "lost pointer capture": () => page.evaluate (() =>
        {
            const hit = document.querySelector ("#adda-hot [data-param='adda_drive']");
            hit.dispatchEvent (new PointerEvent ("lostpointercapture", { pointerId: 1, bubbles: true }));
        }),
        "a cancelled pointer": () => page.evaluate (() =>
        {
            const hit = document.querySelector ("#adda-hot [data-param='adda_drive']");
            hit.dispatchEvent (new PointerEvent ("pointercancel", { pointerId: 1, bubbles: true }));
        }),
        "the screen closing": () => page.evaluate (() => window.TorvelAdda.restore (null, "main"))
    };

    for (const [name, end] of Object.entries (endings))
    {
        if (! await page.evaluate (() => window.TorvelAdda.isOpen))
            await page.evaluate (() => window.TorvelAdda.restore (null, "adda"));

        mark = session.invokes.length;
        await page.mouse.move (dx, dy);
        await page.mouse.down();
        await page.mouse.move (dx, dy - 10);
        await end();
        await session.settled();
        assert.deepEqual (gestures (mark), [["torvelGesture", "begin", "adda_drive"], ["torvelGesture", "end", "adda_drive"]], name);
        await page.mouse.move (dx, dy - 40);
        await page.mouse.up();
        await session.settled();
        assert.deepEqual (gestures (mark).length, 2, name + ": nothing after the end");
    }
}

async function wheelKeysAndClicks (session)
{
    const { page } = session;
    await openScreen (session);
    const sent = async (mark) => { await session.settled(); return callsSince (session, mark); };

    // Wheel events in the page itself, so their timing is exact: a second notch within 30 ms
    // is dropped, the burst ends 350 ms after its last accepted step.
    const wheelOn = (id, notches) => page.evaluate (async ([id, notches]) =>
    {
        const hit = document.querySelector ("#adda-hot [data-param='" + id + "']");

        for (const [deltaY, shiftKey, waitMs] of notches)
        {
            hit.dispatchEvent (new WheelEvent ("wheel", { deltaY, shiftKey, bubbles: true, cancelable: true }));

            if (waitMs > 0)
                await new Promise ((resolve) => setTimeout (resolve, waitMs));
        }
    }, [id, notches]);

    let mark = session.invokes.length;
    await wheelOn ("adda_ceiling", [[100, false, 0], [100, false, 40], [100, true, 0], [0, false, 450]]);
    assert.deepEqual (await sent (mark), [["torvelGesture", "begin", "adda_ceiling"], ["torvelSetParam", "adda_ceiling", -0.6],
                                    ["torvelSetParam", "adda_ceiling", -0.7], ["torvelGesture", "end", "adda_ceiling"]]);

    mark = session.invokes.length;
    await wheelOn ("slam_release", [[-3, false, 40], [-3, true, 450]]);
    assert.deepEqual ((await sent (mark)).filter ((c) => c[0] === "torvelSetParam"),
                      [["torvelSetParam", "slam_release", 7], ["torvelSetParam", "slam_release", 8]], "a choice moves one entry per notch");

    await page.focus (knob ("adda_mono_hz"));
    mark = session.invokes.length;
    await page.keyboard.press ("ArrowUp");
    await page.keyboard.press ("Shift+ArrowUp");
    await page.keyboard.press ("End");
    await page.keyboard.press ("End");
    await session.settled();
    assert.deepEqual (await sent (mark), [["torvelSetParam", "adda_mono_hz", 130], ["torvelSetParam", "adda_mono_hz", 131],
                                    ["torvelSetParam", "adda_mono_hz", 500]]);
    assert.equal (await page.getAttribute (knob ("adda_mono_hz"), "aria-valuetext"), "500 Hz");

    mark = session.invokes.length;
    for (let i = 0; i < 3; ++i)
        await page.click ("#adda-hot [aria-label='WORD']");
    await session.settled();
    assert.deepEqual (await sent (mark), [["torvelSetParam", "adda_bits", 1], ["torvelSetParam", "adda_bits", 0], ["torvelSetParam", "adda_bits", 2]]);

    mark = session.invokes.length;
    await page.click ("#adda-hot [aria-label='Mode FULL']");
    await page.click ("#adda-hot [aria-label='Mode FULL']");
    await page.click ("#adda-hot [aria-label='AD/DA']");
    await page.dblclick (knob ("adda_drive"));
    await session.settled();
    assert.deepEqual ((await sent (mark)).filter ((c) => c[0] === "torvelSetParam"),
                      [["torvelSetParam", "adda_mode", 1], ["torvelSetParam", "adda", 1]], "a key already on and a knob at its default send nothing");
    assert.equal (await page.getAttribute ("#adda-hot [aria-label='Mode FULL']", "aria-pressed"), "true");
    assert.equal (await page.locator ("#adda-hot [aria-label='INPUT']").isDisabled(), true);
}

async function needlesAndDisplays (session)
{
    const { page } = session;
    await openScreen (session);
    await page.evaluate (() => window.TorvelAdda.restore ({ adda: 1 }));
    const needleAngles = () => page.evaluate (() => window.__adda.needles());

    for (const [elop, fet, angles] of [[8, 25, [-7.445, -60.06]], [-3, 0, [59.97, 59.97]]])
    {
        await session.emit ("torvelMeters", { elopNeedle: elop, fetNeedle: fet, ceiling: 1.26, latency: 100, rate: 44100, factor: 4 });
        const settled = await page.waitForFunction ((angles) =>
        {
            const drawn = window.__adda.needles();
            return drawn.length === 2 && drawn.every ((a, i) => Math.abs (a - angles[i]) < 0.05);
        }, angles, { timeout: 30000 }).then (() => true, () => false);
        assert.ok (settled, elop + " / " + fet + " dB: " + await needleAngles());
    }

    const text = await page.evaluate (() => window.__adda.text());
    assert.ok (text.includes ("176 kHz INTERNAL \u00b7 2.27 ms"), text);
    assert.ok (text.includes ("\u22121.3 dB"), "limiter reduction");

    // The display redraws on the screen's next animation frame, which a loaded machine may hold back.
    await session.emit ("torvelMeters", { input: null });
    const emptyShown = (text) => text.includes ("48 kHz INTERNAL \u00b7 0.00 ms") && text.includes ("1\u00d7 \u00b7 32-bit float");
    await page.waitForFunction (`(${emptyShown}) (window.__adda.text())`, undefined, { timeout: 30000 }).catch (() => {});
    const empty = await page.evaluate (() => window.__adda.text());
    assert.ok (emptyShown (empty), empty);
}

async function accessibility (session)
{
    const { page } = session;
    await page.evaluate (() => window.TorvelAdda.restore (null, "main"));
    await page.emulateMedia ({ reducedMotion: "reduce" });
    await page.click ("#adda-key");
    await page.waitForTimeout (80);
    const style = await page.evaluate (() => ({ opacity: getComputedStyle (document.getElementById ("adda-screen")).opacity,
                                               sweep: getComputedStyle (document.getElementById ("adda-sweep")).animationName }));
    assert.deepEqual (style, { opacity: "1", sweep: "none" });

    const hotspots = await page.evaluate (() => [...document.querySelectorAll ("#adda-hot button")].map ((b) =>
        [b.getAttribute ("role") || "button", b.getAttribute ("aria-label")]));
    assert.equal (hotspots.length, 53);
    assert.deepEqual (hotspots[1], ["slider", "Drive"]);
    assert.deepEqual (hotspots[11], ["button", "Mode LITE"]);
    assert.deepEqual (hotspots.slice (-1), [["button", "WORD"]]);
    assert.ok (hotspots.every (([role, name]) => role && name));

    const results = await new AxeBuilder ({ page }).include ("#plate-shell")
                              .withTags (["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"]).analyze();
    assert.deepEqual (results.violations.map ((v) => v.id + ": " + v.nodes.map ((n) => n.target.join (" ")).join (", ")), []);
}

async function idle (session)
{
    const { page } = session;
    await openScreen (session);
    await session.emit ("torvelMeters", { elopNeedle: 3, fetNeedle: 6, latency: 0, rate: 48000, factor: 4 });
    // The needles at rest at 3 and 6 dB first: a machine under load may take a while to glide there.
    await page.waitForFunction (() => window.__adda.needles().every ((a, i) => Math.abs (a - [26.86, 5][i]) < 0.01), undefined, { timeout: 30000 });
    // And whatever still glides or glows has come to rest (the faceplate's power-on sweep leaves
    // every knob's light fading; on a loaded machine frames come slowly, each advancing the fade
    // at most 50 ms, and one asked for may run seconds later): no frame waiting to run and none
    // asked for over 2 s. The condition is read synchronously, as the wait takes any promise for
    // a yes.
    await page.waitForFunction (() => window.__adda.pending() === 0 && performance.now() - window.__adda.lastRequestAt > 2000,
                                undefined, { timeout: 120000, polling: 100 });
    const frames = await page.evaluate (async () =>
    {
        const before = window.__adda.frames;
        await new Promise ((resolve) => setTimeout (resolve, 1000));
        return window.__adda.frames - before;
    });
    assert.equal (frames, 0, "frames asked for by: " + (await page.evaluate (() => window.__adda.callers.join ("\n"))));
}

// One page for every check, each starting from the table's defaults and an open screen where
// it needs one.
test ("the AD/DA screen in Chromium", async (t) =>
{
    await withPage (options, async (session) =>
    {
        await ready (session.page);
        await t.test ("opening and closing: the user's key and Escape tell the processor once each, the host's view never comes back", () => openingAndClosing (session));
        await resetScreen (session.page);
        await t.test ("values() and restore: bits and dither stay out; switches, choices and ranges as the processor reports them", () => valuesAndRestore (session));
        await resetScreen (session.page);
        await t.test ("a drive drag sends one changed value inside one gesture; release drags step by 28 px with halves up", () => driveAndReleaseDrags (session));
        await resetScreen (session.page);
        await t.test ("a host update during a drag leaves the dragged knob alone and moves the others", () => hostUpdateDuringDrag (session));
        await resetScreen (session.page);
        await t.test ("no host gesture is ever left open or doubled: a second pointer, a cancelled pointer, lost capture, a blur, a close", () => gesturesNeverLeftOpen (session));
        await resetScreen (session.page);
        await t.test ("wheel bursts, keys and clicks: the steps of each control, one gesture per burst, none for keys", () => wheelKeysAndClicks (session));
        await resetScreen (session.page);
        await t.test ("needles settle at the table's angles; the status and limiter displays read the meter payload", () => needlesAndDisplays (session));
        await resetScreen (session.page);
        await t.test ("accessibility: 53 named hotspots in order, zero WCAG 2.2 A/AA violations on the open screen, and an instant switch with reduced motion", () => accessibility (session));
    });
});

// On a page of its own: the springs and glows the checks above leave behind take long to come
// to rest on a loaded machine, where frames come slowly.
test ("idle costs nothing: an open screen where nothing moves asks for no animation frame", async () =>
{
    await withPage (options, async (session) =>
    {
        await ready (session.page);
        await idle (session);
    });
});
