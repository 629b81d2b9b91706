"use strict";
// The page's main flows in WebKitGTK and in Chromium, with real input: load and Hello, the
// control list, wheel, keys and a drag, the presets pop-up, every dialog, a value edit, undo,
// and the way back to the faceplate. Each engine runs the same steps; any fault of the page fails the run.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");
const { helloWith } = require ("../harness/host-fixture.js");

const hello = helloWith ("main");
const replies = { torvelHello: () => hello, torvelSetState: () => true, torvelGesture: () => true, torvelPresetAdda: () => true };

const state = (page) => page.evaluate (() => window.Torvel.getState());

const dialog = (page) => page.evaluate (() =>
{
    const element = document.getElementById ("dialog");
    const status = element.querySelector (".dialogstatus");
    return { open: element.open, title: element.open ? document.getElementById ("dialogTitle").textContent : null,
             status: status === null ? null : status.textContent };
});

// A dialog drops open and its items fade in: a user clicks it once it stands still.
const dialogSettled = (page) => page.waitForFunction (() => document.getAnimations().length === 0);

// The last value of key that the page sent with torvelSetState.
function lastSent (session, pick)
{
    const sent = session.invokes.filter ((c) => c.name === "torvelSetState").map ((c) => pick (c.params[0])).filter ((v) => v !== undefined);
    return sent[sent.length - 1];
}

async function middle (page, selector)
{
    return page.evaluate ((selector) =>
    {
        const box = document.querySelector (selector).getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    }, selector);
}

async function mainFlows (session)
{
    const { page } = session;

    // Load and Hello: one call, and the processor's state and factory list are what the page shows.
    const call = await session.nextInvoke ("torvelHello");
    assert.equal (call.resultId, 1000001);
    await page.waitForFunction (() => window.Torvel.getState().preset.name === "Bright Bus");
    assert.deepEqual ([(await state (page)).v.heat, (await state (page)).dirty, (await state (page)).canUndo], [70, false, false]);

    // The list, shown as the faceplate's help panel shows it.
    await page.evaluate (() => document.body.classList.add ("access-controls"));
    assert.equal (await page.inputValue (".valuefield[data-param=heat]"), "70.0%");
    await page.click ("[title='Prism preamp voice']");
    await page.waitForFunction (() => window.Torvel.getState().voice === "Prism");

    // A value edit typed into a field, then undo from the top bar.
    await page.focus (".valuefield[data-param=heat]");
    await page.keyboard.type ("40");
    await page.keyboard.press ("Enter");
    await page.waitForFunction (() => window.Torvel.getState().v.heat === 40);
    assert.equal (await page.inputValue (".valuefield[data-param=heat]"), "40.0%");
    assert.equal (lastSent (session, (d) => d.v && d.v.heat), 40);
    await page.click ("#undoBtn");
    await page.waitForFunction (() => window.Torvel.getState().v.heat === 70);
    assert.equal ((await state (page)).voice, "Prism", "one undo takes back one edit");

    // The wheel over a dial and a key on a focused slider, one step each.
    const trim = await middle (page, ".cap[data-param=trim]");
    await page.mouse.move (trim.x, trim.y);
    await page.mouse.wheel (0, -100);
    await page.waitForFunction (() => window.Torvel.getState().v.trim === 0.5);
    await page.focus (".cap[data-param=heat]");
    await page.keyboard.press ("ArrowUp");
    await page.waitForFunction (() => window.Torvel.getState().v.heat === 71);

    // A drag up the Heat knob, in three moves: 33 px raise it by a fifth of its range, in one gesture.
    const heat = await middle (page, ".cap[data-param=heat]");
    await page.mouse.move (heat.x, heat.y);
    await page.mouse.down();

    for (const dy of [11, 22, 33])
        await page.mouse.move (heat.x, heat.y - dy);

    await page.mouse.up();
    await page.waitForFunction (() => window.Torvel.getState().v.heat === 91);
    const gestures = session.invokes.filter ((c) => c.name === "torvelGesture").map ((c) => c.params.join (" "));
    assert.deepEqual (gestures.slice (-2), ["begin heat", "end heat"]);

    // The presets pop-up loads a factory preset and asks the processor for its AD/DA part.
    await page.click ("#presetsBtn");
    assert.equal (await page.evaluate (() => presetsBtn.getAttribute ("aria-expanded")), "true");
    await page.click ("#presetMenu .pick[title='Warm Start']");
    const adda = await session.nextInvoke ("torvelPresetAdda");
    assert.deepEqual (adda.params, [{ kind: "Factory", name: "Warm Start", adda: null }]);
    assert.equal (await page.textContent ("#presetsBtn .presetname"), "Warm Start");
    assert.equal (await page.evaluate (() => presetMenu.hidden), true);

    // Every dialog opens, draws its title and closes: by Escape or by its Done button.
    const dialogs = [
        ["#settingsBtn", "Settings", "Escape"],
        ["#helpBtn", "Control guide", "Done"],
        ["#chainList .tile", "Body", "Escape"],
        ["#inputVal", "Input trim \u00b7 \u00b124 dB", "Escape"],
        [() => window.Torvel.action ("presets"), "Presets", "Done"],
        [() => window.Torvel.action ("editParam", "heat"), "Heat \u00b7 %", "Escape"]
    ];

    for (const [opener, title, closer] of dialogs)
    {
        if (typeof opener === "string")
            await page.click (opener);
        else
            await page.evaluate (opener);

        assert.deepEqual ((await dialog (page)).title, title);
        await dialogSettled (page);

        if (closer === "Escape")
            await page.keyboard.press ("Escape");
        else
            await page.click ("#dialog .dialogfoot button:last-child");

        await page.waitForFunction (() => ! document.getElementById ("dialog").open);
    }

    // The input dialog refuses a value out of range and keeps itself open.
    await page.click ("#inputVal");
    await page.keyboard.press ("Control+a");
    await page.keyboard.type ("30");
    await page.keyboard.press ("Enter");
    assert.deepEqual (await dialog (page), { open: true, title: "Input trim \u00b7 \u00b124 dB", status: "Enter a value from \u221224 to +24." });
    await page.keyboard.press ("Control+a");
    await page.keyboard.type ("-3");
    await page.keyboard.press ("Enter");
    await page.waitForFunction (() => window.Torvel.getState().v.input === -3);

    // Save a user preset, then delete it: the editor receives each change as a patch.
    await page.click ("#saveBtn");
    assert.deepEqual (await dialog (page), { open: true, title: "Save user preset", status: "" });
    await page.keyboard.type ("Mine");
    await page.keyboard.press ("Enter");
    const saved = await session.nextInvoke ("torvelPresets");
    assert.deepEqual (Object.keys (JSON.parse (saved.params[0]).put), ["Mine"]);
    await session.reply (saved.resultId, "{}");
    await page.waitForFunction (() => ! document.getElementById ("dialog").open && ! document.getElementById ("delBtn").disabled);
    await page.click ("#delBtn");
    assert.equal ((await dialog (page)).title, "Delete user preset?");
    await dialogSettled (page);
    await page.click ("#dialog .dialogfoot button:last-child");
    const deleted = await session.nextInvoke ("torvelPresets");
    assert.deepEqual (JSON.parse (deleted.params[0]), { put: {}, del: ["Mine"] });
    await session.reply (deleted.resultId, "{}");
    await page.waitForFunction (() => document.getElementById ("status").textContent === "Preset deleted");

    // Back to the faceplate.
    await page.click ("#editor-return");
    assert.equal (await page.evaluate (() => document.body.classList.contains ("access-controls")), false);
    assert.deepEqual (session.invokes.filter ((c) => c.name === "torvelHello").length, 1);
}

// The native calls each engine's run made, by name, in order.
const callsByEngine = {};

for (const engine of engines)
    test (engine.name + ": load, Hello, the list, the presets pop-up, every dialog, a value edit and undo", () =>
        engine.withPage ({ replies }, async (session) =>
        {
            await mainFlows (session);
            callsByEngine[engine.name] = session.invokes.map ((c) => c.name + " " + JSON.stringify (c.params));
        }));

test ("both engines made the same native calls for the same steps", () =>
{
    const [first, second] = engines.map ((engine) => callsByEngine[engine.name]);
    assert.ok (first !== undefined && second !== undefined, "both runs finished");
    assert.deepEqual (second, first);
});
