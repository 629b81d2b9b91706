"use strict";
// The faceplate's hotspots in Chromium, played with the mouse, the wheel and the keyboard: knob
// drags and their one gesture, wheel pacing, keys, reset and edit, chain tiles, the route keys,
// the momentary light, peak clearing, the skin menus, and gestures that end only their own.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { installPlateProbe, plateReady } = require ("./plate-probe.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const table = readTable (artDir);
const layer = (id) => table.layers.find ((l) => l.id === id);
const replies = { torvelSetState: () => true, torvelGesture: () => true, torvelClearPeak: () => true };
// At 1586 × 992 the plate is shown at its own size: a window pixel is a plate pixel.
const initialisationData = { torvelPresets: [JSON.stringify ({ Mine: {} })], torvelVersion: ["1.2.0"] };
// Without motion: these checks time the page's own timers (the wheel's gesture closes 350 ms after
// its last step) on the wall clock, and a loaded machine busy drawing gliding knobs and their
// light runs them late. The overlay's answers to these hotspots are checked on their own.
const options = { viewport: { width: 1586, height: 992 }, reducedMotion: true, beforeLoad: installPlateProbe, replies, initialisationData };

const state = (page) => page.evaluate (() => window.Torvel.getState());
const centreOf = (id) => { const l = layer (id); return { x: l.x + l.width / 2, y: l.y + l.height / 2 }; };

// Each check starts from the opening state with an empty history, no dialog, menu or gesture.
async function reset (page)
{
    await page.evaluate (() =>
    {
        const dialog = document.getElementById ("dialog");

        if (dialog.open)
            dialog.close();

        document.getElementById ("skin-menu").hidden = true;
        window.Torvel.endGesture();
        const factory = { kind: "Factory", name: "Midnight Master" };
        window.Torvel.restoreHostState ({ v: { heat: 0 }, preset: factory });
        window.Torvel.restoreHostState ({ v: { heat: 46 }, preset: factory });
    });
}

// Each call since the mark, as [name, ...params], once every call the page made so far has
// reached the test.
async function callsSince (session, mark)
{
    await session.settled();
    return session.invokes.slice (mark).filter ((c) => c.name !== "torvelHello").map ((c) => [c.name].concat (c.params));
}

async function drag (page, from, moves, options = {})
{
    let y = from.y;
    await page.mouse.move (from.x, y);
    await page.mouse.down();

    if (options.shift)
        await page.keyboard.down ("Shift");

    for (const dy of moves)
    {
        y += dy;
        await page.mouse.move (from.x, y, { steps: 4 });
    }

    if (options.shift)
        await page.keyboard.up ("Shift");

    if (! options.hold)
        await page.mouse.up();
}

async function closeDialog (page)
{
    await page.evaluate (() => document.getElementById ("dialog").close());
}

async function knobDrags (session)
{
    const { page } = session;
    await reset (page);
    const heat = centreOf ("heat-cap");

    let mark = session.invokes.length;
    await drag (page, heat, [-80], { hold: true });
    assert.equal ((await state (page)).v.heat, 96, "80 px up from 46");
    assert.deepEqual (await page.evaluate (() => { const t = document.getElementById ("stage-tip"); return [t.hidden, t.textContent]; }),
                      [false, "96%"], "the tip shows the value while dragging");
    await page.mouse.move (heat.x, heat.y - 200, { steps: 6 });
    assert.equal ((await state (page)).v.heat, 100, "200 px up");
    await page.mouse.move (heat.x, heat.y - 190, { steps: 2 });
    assert.equal ((await state (page)).v.heat, 93.8, "10 px back down from the top: the overshoot is not remembered");
    await page.mouse.up();
    assert.equal (await page.evaluate (() => document.getElementById ("stage-tip").hidden), true, "the tip hides on release");

    const calls = await callsSince (session, mark);
    assert.deepEqual (calls[0], ["torvelGesture", "begin", "heat"]);
    assert.deepEqual (calls[calls.length - 1], ["torvelGesture", "end", "heat"]);
    const inside = calls.slice (1, -1);
    assert.ok (inside.length > 3 && inside.every ((c) => c[0] === "torvelSetState" && Object.keys (c[1]).join () === "v"
                                                       && Object.keys (c[1].v).join () === "heat"), JSON.stringify (inside));
    assert.equal ((await state (page)).canUndo, true);
    await page.evaluate (() => window.Torvel.action ("undo"));
    assert.deepEqual ([(await state (page)).v.heat, (await state (page)).canUndo], [46, false], "the whole drag is one undo step");

    // Shift: 1500 px for the range, so 150 px moves heat by 10; input moves 48 dB per 160 px.
    await drag (page, heat, [-150], { shift: true });
    assert.equal ((await state (page)).v.heat, 56);
    await drag (page, centreOf ("input-cap"), [-10]);
    assert.equal ((await state (page)).v.input, 1);

    // The right button drags nothing; the hotspot is a slider with its value.
    mark = session.invokes.length;
    await page.mouse.move (heat.x, heat.y);
    await page.mouse.down ({ button: "right" });
    await page.mouse.move (heat.x, heat.y - 50);
    await page.mouse.up ({ button: "right" });
    await closeDialog (page);
    assert.equal ((await state (page)).v.heat, 56);
    assert.deepEqual ((await callsSince (session, mark)).filter ((c) => c[0] === "torvelGesture"), []);
    assert.deepEqual (await page.evaluate (() =>
    {
        const e = document.querySelector ("[data-layer=trim-cap]");
        return ["role", "aria-orientation", "aria-valuemin", "aria-valuemax", "aria-valuenow", "aria-valuetext", "data-param"].map ((a) => e.getAttribute (a));
    }), ["slider", "vertical", "-24", "24", "-1.5", "\u22121.5 dB", "trim"]);
}

// Twenty notches up on the heat knob within 100 ms, timed on the page's own clock; resolves when
// the wheel gesture ends, or when a timer due 600 ms after the last step fires first (end null):
// both timers wait in the page's one queue, so however late a loaded machine runs them, the
// close comes first when it is due first.
function wheelBurst ()
{
    return new Promise ((resolve) =>
    {
        const target = document.querySelector ("[data-layer=heat-cap]");
        const steps = [];   // [time of the wheel event, heat after it] for each event that stepped
        let late = null, span = 0;
        const stopGesture = window.Torvel.onGesture ((g) =>
        {
            if (g.phase !== "end")
                return;

            stopGesture();
            clearTimeout (late);
            resolve ({ steps, span, end: performance.now() });
        });
        const start = performance.now();

        for (let i = 0; i < 20; ++i)
        {
            while (performance.now() < start + i * 5)
                ;

            const before = window.Torvel.getState().v.heat;
            const at = performance.now();
            target.dispatchEvent (new WheelEvent ("wheel", { deltaY: -100, bubbles: true, cancelable: true }));
            const after = window.Torvel.getState().v.heat;
            span = at - start;

            if (after !== before)
                steps.push ([at, after]);
        }

        const lastStep = steps.length > 0 ? steps[steps.length - 1][0] : start;
        late = setTimeout (() => { stopGesture(); resolve ({ steps, span, end: null }); }, Math.max (0, lastStep + 600 - performance.now()));
    });
}

async function wheel (session)
{
    const { page } = session;
    let mark, timing;

    // A burst the machine held up past 100 ms says nothing about the pace: it is tried again.
    for (let attempt = 1; ; ++attempt)
    {
        await reset (page);
        mark = session.invokes.length;
        timing = await page.evaluate (wheelBurst);

        if (timing.span <= 100 || attempt === 5)
            break;
    }

    assert.ok (timing.span <= 100, "no burst of twenty notches within 100 ms in five attempts: the last took " + timing.span + " ms");
    const values = timing.steps.map ((s) => s[1]);
    assert.ok (values.length >= 2 && values.length <= 4, "steps: " + JSON.stringify (timing.steps));
    assert.equal ((await state (page)).v.heat, 46 + values.length);
    const lastStep = timing.steps[timing.steps.length - 1][0];
    assert.ok (timing.end !== null, "the wheel gesture was still open 600 ms after the last step");
    assert.ok (timing.end - lastStep >= 349, "closed " + (timing.end - lastStep) + " ms after the last step");

    const gestures = (await callsSince (session, mark)).filter ((c) => c[0] === "torvelGesture");
    assert.deepEqual (gestures, [["torvelGesture", "begin", "heat"], ["torvelGesture", "end", "heat"]]);
    await page.evaluate (() => window.Torvel.action ("undo"));
    assert.deepEqual ([(await state (page)).v.heat, (await state (page)).canUndo], [46, false], "one undo entry");

    // Shift steps a tenth; rolling down lowers; a zero vertical delta does nothing.
    await page.evaluate (() =>
    {
        const target = document.querySelector ("[data-layer=trim-cap]");
        target.dispatchEvent (new WheelEvent ("wheel", { deltaY: 100, shiftKey: true, bubbles: true, cancelable: true }));
        target.dispatchEvent (new WheelEvent ("wheel", { deltaY: 0, deltaX: 50, bubbles: true, cancelable: true }));
    });
    assert.equal ((await state (page)).v.trim, -1.6);

    // Wheeling another knob closes the first knob's wheel gesture at once. Both wheels in one
    // task, so the trim gesture is still open however slow the machine (a trim step in it may
    // open a new one if its own timer closed the last).
    const before = session.invokes.length;
    await page.evaluate (() =>
    {
        document.querySelector ("[data-layer=trim-cap]").dispatchEvent (new WheelEvent ("wheel", { deltaY: 100, shiftKey: true, bubbles: true, cancelable: true }));
        document.querySelector ("[data-layer=blend-cap]").dispatchEvent (new WheelEvent ("wheel", { deltaY: -1, bubbles: true, cancelable: true }));
    });
    // (The blend wheel's own gesture may have closed by the time the calls are read.)
    const switched = (await callsSince (session, before)).filter ((c) => c[0] === "torvelGesture").map ((c) => c[1] + " " + c[2]);
    const begun = switched.indexOf ("begin blend");
    assert.deepEqual (switched.slice (Math.max (0, begun - 1), begun + 1), ["end trim", "begin blend"], JSON.stringify (switched));
}

async function keysAndMouse (session)
{
    const { page } = session;
    await reset (page);
    const press = async (id, key) => { await page.focus ("[data-layer=" + id + "]"); await page.keyboard.press (key); };
    const cases = [
        ["input-cap", "Shift+PageUp", "input", -1],
        ["input-cap", "PageDown", "input", -11],
        ["trim-cap", "Home", "trim", -24],
        ["trim-cap", "End", "trim", 24],
        ["heat-cap", "ArrowUp", "heat", 47],
        ["heat-cap", "ArrowLeft", "heat", 46],
        ["heat-cap", "Shift+ArrowRight", "heat", 46.1],
        ["blend-cap", "PageUp", "blend", 95]
    ];

    for (const [id, key, knob, value] of cases)
    {
        await press (id, key);
        assert.equal ((await state (page)).v[knob], value, key + " on " + id);
    }

    // Each key press is its own edit; a double-click puts heat back where it was photographed.
    await page.dblclick ("[data-layer=heat-cap]");
    assert.equal ((await state (page)).v.heat, 46);

    const dialogTitle = () => page.evaluate (() => document.getElementById ("dialog").open ? document.getElementById ("dialogTitle").textContent : null);
    await press ("heat-cap", "Enter");
    assert.equal (await dialogTitle(), "Heat \u00b7 %");
    await closeDialog (page);
    await page.click ("[data-layer=trim-cap]", { button: "right" });
    assert.equal (await dialogTitle(), "Trim \u00b7 dB");
    await closeDialog (page);
    await page.click ("[data-layer=bond-display]");
    assert.equal (await dialogTitle(), "Bond \u00b7 %");
    await closeDialog (page);

    // Right-click on Save deletes the current user preset (through its dialog).
    await page.click ("[data-layer=preset-prev]");
    assert.deepEqual ((await state (page)).preset, { kind: "User", name: "Mine" });
    await page.click ("[data-layer=save]", { button: "right" });
    assert.equal (await dialogTitle(), "Delete user preset?");
    await closeDialog (page);
    await page.click ("[data-layer=save]");
    assert.equal (await dialogTitle(), "Save user preset");
    await closeDialog (page);
}

async function chainTiles (session)
{
    const { page } = session;
    await reset (page);
    const cursor = () => page.evaluate (() => { const c = document.getElementById ("drag-cursor"); return c.hidden ? null : c.style.left; });
    const dialogStage = () => page.evaluate (() => { const d = document.getElementById ("dialog"); return d.open ? d.getAttribute ("data-stage") : null; });
    const chain = async () => (await state (page)).chain;

    async function tileDrag (stage, toX, viaX)
    {
        const from = centreOf ("chain-" + stage);
        const at = await page.evaluate ((s) => { const b = document.querySelector ("[data-layer=chain-" + s + "]").getBoundingClientRect(); return b.left + b.width / 2; }, stage);
        await page.mouse.move (at, from.y);
        await page.mouse.down();

        if (viaX !== undefined)
            await page.mouse.move (viaX, from.y, { steps: 3 });

        await page.mouse.move (toX (at), from.y, { steps: 2 });
        const shown = await cursor();
        await page.mouse.up();
        return shown;
    }

    const plateX = (percent) => Math.round (parseFloat (percent) * 1586 / 100);
    assert.equal (plateX (await tileDrag ("body", (x) => x + 5)), 67, "the cursor shows at 5 px, at the first slot");
    assert.equal (await dialogStage(), "body", "a release 5 px from the press opens the stage dialog");
    assert.equal (await cursor(), null);
    await closeDialog (page);

    await tileDrag ("body", (x) => x + 6, 700);
    assert.equal (await dialogStage(), null, "6 px is a move, not a click");
    assert.deepEqual (await chain(), ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"]);

    // The cursor marks where the tile lands: dragged right onto foundation, after it (its right
    // edge); dragged back left onto foundation, before it (its left edge).
    assert.equal (plateX (await tileDrag ("bond", () => centreOf ("chain-foundation").x)), 485 + 206);
    assert.deepEqual (await chain(), ["body", "foundation", "bond", "spread", "halo", "silk", "preamp"]);
    assert.equal (plateX (await tileDrag ("bond", () => centreOf ("chain-bond").x)), 277);
    assert.deepEqual (await chain(), ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"]);

    await tileDrag ("preamp", () => 3);
    assert.deepEqual (await chain(), ["preamp", "body", "bond", "foundation", "spread", "halo", "silk"], "beyond the left end: slot 0");
    assert.equal (Math.round (await page.evaluate (() => document.querySelector ("[data-layer=chain-preamp]").getBoundingClientRect().left)), 67,
                  "the hotspot follows its tile");
    await tileDrag ("body", () => 1583);
    assert.deepEqual (await chain(), ["preamp", "bond", "foundation", "spread", "halo", "silk", "body"], "beyond the right end: slot 6");
    await tileDrag ("spread", () => centreOf ("chain-bond").x);
    assert.deepEqual (await chain(), ["preamp", "spread", "bond", "foundation", "halo", "silk", "body"], "dropped on the second slot");

    await page.click ("[data-layer=chain-halo]", { button: "right" });
    assert.deepEqual ((await state (page)).off, ["halo"]);
    assert.equal (await page.getAttribute ("[data-layer=chain-halo]", "aria-pressed"), "false");
    await page.focus ("[data-layer=chain-halo]");
    await page.keyboard.press ("Space");
    assert.deepEqual ((await state (page)).off, []);
    await page.keyboard.press ("ArrowLeft");
    assert.equal ((await chain()).indexOf ("halo"), 3);
    await page.keyboard.press ("ArrowRight");
    assert.equal ((await chain()).indexOf ("halo"), 4);
    await page.keyboard.press ("Enter");
    assert.equal (await dialogStage(), "halo");
    await closeDialog (page);
}

async function routeKeys (session)
{
    const { page } = session;
    await reset (page);
    const key = (id) => page.evaluate ((id) =>
    {
        const e = document.querySelector ("[data-layer=" + id + "]");
        return [e.getAttribute ("aria-label"), e.disabled, e.getAttribute ("aria-pressed")];
    }, id);

    assert.deepEqual (await key ("body-route-r"), ["Body \u00b7 Side channel routing", false, "false"]);
    await page.click ("[data-layer=body-route-l]");
    assert.equal ((await state (page)).routes.body, "Mid");
    assert.equal (await page.getAttribute ("[data-layer=body-route-l]", "aria-pressed"), "true");

    await page.click ("[data-layer=body-route-label]");
    assert.equal (await page.evaluate (() => document.activeElement.textContent), "Done", "Done takes the focus");
    assert.deepEqual (await page.evaluate (() => Array.from (document.querySelectorAll ("#skin-menu select")).map ((s) => [s.getAttribute ("aria-label"), s.value, s.options.length])),
                      [["Body channel routing", "Mid", 3], ["Foundation channel routing", "Stereo", 2]]);
    await page.focus ("#skin-menu select[aria-label='Foundation channel routing']");
    assert.deepEqual (await key ("body-route-r"), ["Foundation \u00b7 Side unavailable", true, "false"]);
    assert.equal (await page.getAttribute ("[data-layer=body-route-label]", "title"),
                  "Choose which shaper to route and set its channel \u00b7 current target: Foundation");
    assert.equal (await page.getAttribute ("[data-layer=body-route-lr]", "aria-pressed"), "true", "the keys now show foundation's route");

    await page.selectOption ("#skin-menu select[aria-label='Foundation channel routing']", "Mid");
    assert.equal ((await state (page)).routes.foundation, "Mid");
    await page.evaluate (() => window.Torvel.action ("route", { id: "body", value: "Side" }));
    assert.equal (await page.inputValue ("#skin-menu select[aria-label='Body channel routing']"), "Side", "open selects follow the state");

    // A disabled key takes no click; the others address foundation now.
    await page.click ("[data-layer=body-route-r]", { force: true });
    assert.equal ((await state (page)).routes.foundation, "Mid");
    await page.click ("[data-layer=body-route-lr]");
    assert.deepEqual ([(await state (page)).routes.foundation, (await state (page)).routes.body], ["Stereo", "Side"]);

    await page.focus ("#skin-menu select");
    await page.keyboard.press ("Escape");
    assert.equal (await page.evaluate (() => document.getElementById ("skin-menu").hidden), false, "Escape inside a select leaves the menu");
    await page.focus ("#skin-menu button");
    await page.keyboard.press ("Escape");
    assert.equal (await page.evaluate (() => document.getElementById ("skin-menu").hidden), true);
}

async function keysAndLights (session)
{
    const { page } = session;
    await reset (page);

    assert.equal (await page.evaluate (() => document.querySelector ("[data-layer=undo]").disabled), true, "nothing to undo yet");
    await page.click ("[data-layer=voice-prism]");
    await page.click ("[data-layer=bypass]");
    await page.click ("[data-layer=spread-low]");
    await page.click ("[data-layer=bass-switch]");
    await page.click ("[data-layer=gain-match]");
    const s = await state (page);
    assert.deepEqual ([s.voice, s.bypass, s.band, s.shelf, s.gainmatch], ["Prism", true, "Low mid", false, false]);
    assert.deepEqual (await page.evaluate (() => ["voice-prism", "voice-ember", "bypass", "spread-low", "spread-high", "bass-switch", "gain-match", "settings"]
                                                   .map ((id) => document.querySelector ("[data-layer=" + id + "]").getAttribute ("aria-pressed"))),
                      ["true", "false", "true", "true", "false", "false", "false", null]);
    assert.equal (await page.evaluate (() => document.querySelector ("[data-layer=undo]").disabled), false);

    await page.selectOption ("[data-layer=circuit]", "C");
    assert.equal ((await state (page)).circuits.Prism, "C");
    assert.deepEqual (await page.evaluate (() => { const c = document.querySelector ("[data-layer=circuit]"); return [c.getAttribute ("aria-label"), c.title, c.value]; }),
                      ["Prism preamp circuit", "Prism preamp \u00b7 Circuit C", "C"]);
    await page.click ("[data-layer=undo]");
    assert.equal ((await state (page)).circuits.Prism, "A");
    await page.click ("[data-layer=redo]");
    assert.equal ((await state (page)).circuits.Prism, "C");

    const live = () => page.evaluate (() => document.getElementById ("skin-live").textContent);
    const clears = async () => (await callsSince (session, 0)).filter ((c) => c[0] === "torvelClearPeak").map ((c) => c[1]);
    await page.click ("[data-layer=out-peak-value]");
    assert.equal (await live(), "Peak hold cleared");
    await page.click ("[data-layer=meter-glass]");
    assert.equal (await live(), "Peak holds cleared");
    await page.click ("[data-layer=in-loudness-value]");
    await page.click ("[data-layer=in-peak-value]");
    assert.deepEqual (await clears(), ["output", "both", "both", "input"]);

    // A held key draws lit until any release; a key without a momentary light does not.
    const save = layer ("save");
    await page.evaluate (() => window.__plate.settle());
    await page.evaluate (() => window.__plate.snapshot ("idle"));
    await page.mouse.move (save.x + 20, save.y + 20);
    await page.mouse.down ({ button: "right" });
    await page.evaluate (() => window.__plate.settle());
    const held = await page.evaluate ((b) => window.__plate.changes ("idle", [b]), [save.x, save.y, save.width, save.height]);
    assert.ok (held.changed > 100 && held.outside === 0, "Save lit while held: " + JSON.stringify (held));
    await page.mouse.up ({ button: "right" });
    await closeDialog (page);
    await page.evaluate (() => window.__plate.settle());
    assert.equal ((await page.evaluate (() => window.__plate.changes ("idle", []))).changed, 0, "dark again after the release");

    await page.focus ("[data-layer=chain-next]");
    await page.keyboard.down ("Enter");
    await page.evaluate (() => window.__plate.settle());
    assert.ok ((await page.evaluate (() => window.__plate.changes ("idle", []))).changed > 0, "Enter held on the chain arrow lights it");
    await page.keyboard.up ("Enter");
    await page.evaluate (() => window.__plate.settle());
    assert.equal ((await page.evaluate (() => window.__plate.changes ("idle", []))).changed, 0);
    assert.equal (await page.evaluate (() => document.querySelector ("#skin-menu h2").textContent), "Signal chain");
    assert.deepEqual (await page.evaluate (() => Array.from (document.querySelectorAll ("#skin-menu .menu-buttons button")).map ((b) => b.textContent)),
                      ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"]);
    await page.click ("#skin-menu .menu-buttons button:nth-child(4)");
    assert.equal (await page.evaluate (() => document.getElementById ("dialog").getAttribute ("data-stage")), "spread");
    assert.equal (await page.evaluate (() => document.getElementById ("skin-menu").hidden), true);
    await closeDialog (page);
}

async function helpMenu (session)
{
    const { page } = session;
    await reset (page);
    await page.click ("[data-layer=logo-prism]");
    assert.deepEqual (await page.evaluate (() => [document.querySelector ("#skin-menu h2").textContent, document.querySelectorAll ("#skin-menu p").length]),
                      ["TORVEL controls", 5]);
    await page.click ("#skin-menu >> text=Accessible control list");
    assert.deepEqual (await page.evaluate (() => [document.body.classList.contains ("access-controls"), document.activeElement.id,
                                                  document.getElementById ("skin-menu").hidden]), [true, "editor-return", true]);
    await page.click ("#editor-return");
    assert.equal (await page.evaluate (() => document.body.classList.contains ("access-controls")), false);

    // Leaving the list by "Return to faceplate" or by Escape gives the focus back to the emblem
    // (not to a hidden control, past which Tab would find nothing); Tab goes on from there.
    const focused = () => page.evaluate (() => document.activeElement.getAttribute ("data-layer") || document.activeElement.id);
    assert.equal (await focused(), "logo-prism");
    await page.keyboard.press ("Tab");
    assert.equal (await focused(), "voice-ember");

    for (const leave of ["Enter", "Escape"])
    {
        await page.click ("[data-layer=logo-prism]");
        await page.click ("#skin-menu >> text=Accessible control list");
        await page.keyboard.press ("Tab");   // on into the list
        await page.keyboard.press (leave === "Enter" ? "Shift+Tab" : "Tab");
        await page.keyboard.press (leave);
        assert.deepEqual ([await page.evaluate (() => document.body.classList.contains ("access-controls")), await focused()],
                          [false, "logo-prism"], "after " + leave);
    }
}

// Gestures end only what they opened, and a drag that loses its pointer or its window ends.
async function ownership (session)
{
    const { page } = session;
    await reset (page);
    const heat = centreOf ("heat-cap");
    const gestures = async (mark) => (await callsSince (session, mark)).filter ((c) => c[0] === "torvelGesture").map ((c) => c[1] + " " + c[2]);
    const wheelOn = (id, deltaY) => page.evaluate (([id, d]) =>
    {
        document.querySelector ("[data-layer=" + id + "]").dispatchEvent (new WheelEvent ("wheel", { deltaY: d, bubbles: true, cancelable: true }));
    }, [id, deltaY]);

    // A wheel step refused during a drag happens inside the drag's gesture, and its timer
    // leaves that gesture open.
    let mark = session.invokes.length;
    await drag (page, heat, [-16], { hold: true });
    await wheelOn ("trim-cap", -100);
    assert.equal ((await state (page)).v.trim, -0.5, "the refused wheel step still happens");
    // On the page's own clock: a timer set now for 450 ms fires after the wheel's 350 ms one,
    // however late a loaded machine runs them both.
    await page.evaluate (() => new Promise ((resolve) => setTimeout (resolve, 450)));
    assert.deepEqual (await gestures (mark), ["begin heat"], "the wheel's timer did not end the drag's gesture");
    await page.mouse.move (heat.x, heat.y - 32, { steps: 2 });
    await page.mouse.up();
    assert.deepEqual (await gestures (mark), ["begin heat", "end heat"]);
    await page.evaluate (() => window.Torvel.action ("undo"));
    assert.deepEqual ([(await state (page)).v.heat, (await state (page)).v.trim], [46, -1.5], "drag and wheel step: one undo entry");

    // A drag whose gesture something else closed, while another gesture is open, releases
    // without ending that other gesture.
    mark = session.invokes.length;
    await drag (page, heat, [-16], { hold: true });
    await page.evaluate (() => { window.Torvel.action ("nothing"); window.Torvel.beginGesture ("blend"); });
    await page.mouse.up();
    assert.deepEqual (await gestures (mark), ["begin heat", "end heat", "begin blend"]);
    await page.evaluate (() => window.Torvel.endGesture());

    // A press while another gesture is open does nothing, and its release ends nothing.
    await page.evaluate (() => window.Torvel.beginGesture ("blend"));
    mark = session.invokes.length;
    await drag (page, heat, [-40]);
    assert.equal ((await state (page)).v.heat, 56);
    assert.deepEqual (await gestures (mark), []);
    await page.evaluate (() => window.Torvel.endGesture());

    // Cancel, loss of capture and a window losing focus each end the drag's gesture.
    const endings = {
        pointercancel: () => document.querySelector ("[data-layer=heat-cap]").dispatchEvent (new PointerEvent ("pointercancel", { pointerId: 1, bubbles: true })),
        lostpointercapture: () => document.querySelector ("[data-layer=heat-cap]").releasePointerCapture (1),
        blur: () => window.dispatchEvent (new Event ("blur"))
    };

    for (const [name, ending] of Object.entries (endings))
    {
        mark = session.invokes.length;
        await drag (page, heat, [-16], { hold: true });
        await page.evaluate (ending);
        // The loss of capture reaches the page with the pointer's next event.
        await page.mouse.move (heat.x + 1, heat.y - 16);
        assert.deepEqual (await gestures (mark), ["begin heat", "end heat"], name);
        assert.equal (await page.evaluate (() => document.getElementById ("stage-tip").hidden), true, name + " hides the tip");
        const ended = (await state (page)).v.heat;
        await page.mouse.move (heat.x, heat.y - 80, { steps: 2 });
        await page.mouse.up();
        assert.deepEqual (await gestures (mark), ["begin heat", "end heat"], name + ": nothing more after it");
        assert.equal ((await state (page)).v.heat, ended, name + ": later moves change nothing");
    }

    // A release whose last move the engine coalesced into it: the value is where the pointer let go.
    await reset (page);
    mark = session.invokes.length;
    await drag (page, heat, [-16], { hold: true });
    await page.evaluate ((y) => document.querySelector ("[data-layer=heat-cap]").dispatchEvent (
        new PointerEvent ("pointerup", { pointerId: 1, clientX: 0, clientY: y, bubbles: true })), heat.y - 48);
    await page.mouse.up();
    assert.equal ((await state (page)).v.heat, 76, "48 px up at the release");
    assert.deepEqual (await gestures (mark), ["begin heat", "end heat"]);
}

// One page for every check, each starting from the opening state.
test ("the faceplate's hotspots in Chromium", async (t) =>
{
    await withPage (options, async (session) =>
    {
        await plateReady (session.page);
        await t.test ("knob drags: 160 px for the whole range, clamped at every move, one gesture around the diffs", () => knobDrags (session));
        await t.test ("the wheel: at most one step per 30 ms, one undo entry, closing 350 ms after the last step", () => wheel (session));
        await t.test ("keys, double-click reset, right-click edit and right-click delete on Save", () => keysAndMouse (session));
        await t.test ("chain tiles: 5 px is a click, 6 px a move, beyond the ends slot 0 and 6; right-click, Space and arrows", () => chainTiles (session));
        await t.test ("route keys address the row's target; foundation has no Side; the routing menu changes the target", () => routeKeys (session));
        await t.test ("keys, switches, the circuit, peak clearing, undo state and the momentary light", () => keysAndLights (session));
        await t.test ("the help menu leads to the accessible control list and back", () => helpMenu (session));
        await t.test ("only the owner of a gesture ends it; a cancelled, lost or blurred drag ends its gesture", () => ownership (session));
    });
});
