"use strict";
// The faceplate's dialogs in WebKitGTK and in Chromium, at the editor's sizes: every dialog's
// whole box, frame included, lies inside the window at the width it is given (the Presets
// dialog, with the processor's 25 factory presets and 30 user presets, inside the room under
// the preset display), and its last button can be scrolled to with the wheel and is then
// inside the dialog and the window. A click on the value dialog beside its controls leaves the
// keyboard in the field, and the dialog never draws the engine's focus ring around itself.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");
const { longPresetLists } = require ("../harness/host-fixture.js");

// The editor's first size, its smallest, the plate's own and its largest (1586:992 throughout).
const editorSizes = [[1110, 694], [793, 496], [1586, 992], [2379, 1488]];
const DIALOG_WIDTH = 380;
const PRESETS_WIDTH = 620;
const WINDOW_ROOM = 30;        // the dialog is never wider than the window less this
const WINDOW_MARGIN = 12;      // nor closer than this to the window's top and bottom

// [what the page opens, its title, its width]
const dialogs = [
    ["presets", "Presets", PRESETS_WIDTH],
    ["settings", "Settings", DIALOG_WIDTH],
    ["help", "Control guide", DIALOG_WIDTH],
    ["save", "Save user preset", DIALOG_WIDTH],
    ["delete", "Delete user preset?", DIALOG_WIDTH],
    ["editParam", "Heat \u00b7 %", DIALOG_WIDTH],
    ["stage", "Halo", DIALOG_WIDTH]
];

const lists = longPresetLists (30);

// In the page: closes any dialog and opens the named one; its title.
function openDialog (which)
{
    const dialog = document.getElementById ("dialog");
    const torvel = window.Torvel;

    if (dialog.open)
        dialog.close();

    if (which === "delete")
    {
        torvel.action ("presets");
        document.querySelector ("#dialog .presetdel").click();
    }
    else if (which === "editParam")
        torvel.action ("editParam", "heat");
    else if (which === "stage")
        torvel.action ("stage", "halo");
    else
        torvel.action (which);

    return document.getElementById ("dialogTitle").textContent;
}

// In the page: the dialog's box, how far it scrolls, and where its last button is.
function dialogGeometry ()
{
    const dialog = document.getElementById ("dialog");
    const edges = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const buttons = dialog.querySelectorAll ("button");
    const last = buttons[buttons.length - 1];
    const at = last.getBoundingClientRect();
    const hit = document.elementFromPoint (at.left + at.width / 2, at.top + at.height / 2);
    const box = dialog.getBoundingClientRect();
    const innerTop = box.top + dialog.clientTop;

    return {
        box: edges (box),
        inner: { top: innerTop, bottom: innerTop + dialog.clientHeight },
        scrollTop: dialog.scrollTop,
        scrollEnd: dialog.scrollHeight - dialog.clientHeight,
        last: Object.assign (edges (at), { text: last.textContent, reached: hit === last || last.contains (hit) }),
        presetDisplayBottom: document.querySelector ("#hotspots [data-layer=preset-select]").getBoundingClientRect().bottom,
        pageScrolled: window.scrollX !== 0 || window.scrollY !== 0 || document.scrollingElement.scrollTop !== 0
    };
}

// The faceplate's hotspots are built once its art has decoded.
const hotspotsBuilt = (page) => page.waitForFunction (() => document.querySelectorAll ("#hotspots .hot").length === 59, undefined, { timeout: 60000 });
const settled = (page) => page.waitForFunction (() => document.getAnimations().length === 0, undefined, { timeout: 20000 });

// Rolls the wheel over the dialog until it has scrolled to its end.
async function wheelToEnd (page, box)
{
    const left = () => page.evaluate (() => { const d = document.getElementById ("dialog"); return d.scrollHeight - d.clientHeight - d.scrollTop; });

    if (await left() < 1)
        return;

    await page.mouse.move (Math.round ((box.left + box.right) / 2), Math.round ((box.top + box.bottom) / 2));

    for (let notches = 0; notches < 80 && await left() >= 1; ++notches)
        await page.mouse.wheel (0, 200);
}

function problemsOf (what, seen, width, height, expectedWidth)
{
    const problems = [];
    const { box, last } = seen;
    const outside = (b) => b.left < 0 || b.top < 0 || b.right > width || b.bottom > height;

    if (outside (box))
        problems.push (what + ": outside the window " + JSON.stringify (box));

    if (Math.abs (box.right - box.left - Math.min (expectedWidth, width - WINDOW_ROOM)) > 0.5)
        problems.push (what + ": " + (box.right - box.left) + " px wide");

    if (box.bottom - box.top > height - 2 * WINDOW_MARGIN + 0.5)
        problems.push (what + ": " + (box.bottom - box.top) + " px high");

    if (seen.scrollTop < seen.scrollEnd - 1)
        problems.push (what + ": the wheel did not scroll it to its end");

    if (outside (last) || last.top < seen.inner.top - 0.5 || last.bottom > seen.inner.bottom + 0.5 || ! last.reached)
        problems.push (what + ": its last button \"" + last.text + "\" is out of reach " + JSON.stringify (last));

    if (seen.pageScrolled)
        problems.push (what + ": the page scrolled");

    return problems;
}

async function dialogsFit (session)
{
    const { page } = session;
    await hotspotsBuilt (page);
    await page.evaluate ((factory) => window.Torvel.setFactory (factory), lists.factory);
    const problems = [];

    for (const [width, height] of editorSizes)
    {
        await page.setViewportSize ({ width, height });

        for (const [which, title, expectedWidth] of dialogs)
        {
            const what = session.engine + " " + width + " x " + height + " " + title;
            assert.equal (await page.evaluate (openDialog, which), title);
            await settled (page);
            const before = await page.evaluate (dialogGeometry);
            await wheelToEnd (page, before.box);
            const seen = await page.evaluate (dialogGeometry);
            problems.push (...problemsOf (what, seen, width, height, expectedWidth));

            // The Presets dialog hangs 8 px under the preset display, down to 12 px above the
            // window's bottom (at these sizes the room there is never under 320 px).
            if (which === "presets" && (seen.box.top !== Math.round (seen.presetDisplayBottom + 8) || seen.box.bottom > height - WINDOW_MARGIN + 0.5))
                problems.push (what + ": not in the room under the preset display " + JSON.stringify (seen.box));
        }
    }

    assert.deepEqual (problems, []);
}

// In the page: which element has the keys, the field's text and what of it is selected.
function keyboardState ()
{
    const field = document.querySelector ("#dialog .textfield");
    return { focused: document.activeElement === field, value: field.value, selection: [field.selectionStart, field.selectionEnd] };
}

async function framePresses (session)
{
    const { page } = session;
    await hotspotsBuilt (page);
    await page.evaluate (openDialog, "editParam");
    await settled (page);
    assert.deepEqual (await page.evaluate (keyboardState), { focused: true, value: "46", selection: [0, 2] });

    // Beside the field in the frame's padding, on the title, on the empty status line and in the
    // footer left of its buttons.
    const spots = await page.evaluate (() =>
    {
        const middle = (selector) => { const r = document.querySelector (selector).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; };
        const dialog = document.getElementById ("dialog").getBoundingClientRect();
        const field = document.querySelector ("#dialog .textfield").getBoundingClientRect();
        const foot = document.querySelector ("#dialog .dialogfoot").getBoundingClientRect();
        return { padding: [dialog.left + 6, field.top + field.height / 2], title: middle ("#dialogTitle"),
                 status: middle ("#dialog .dialogstatus"), footer: [foot.left + 6, foot.top + foot.height / 2] };
    });

    for (const [where, [x, y]] of Object.entries (spots))
    {
        await page.mouse.click (Math.round (x), Math.round (y));
        assert.deepEqual (await page.evaluate (keyboardState), { focused: true, value: "46", selection: [0, 2] }, "a click on the " + where);
    }

    await page.keyboard.type ("55");
    assert.deepEqual (await page.evaluate (keyboardState), { focused: true, value: "55", selection: [2, 2] });
    await page.keyboard.press ("Enter");
    await page.waitForFunction (() => window.Torvel.getState().v.heat === 55 && ! document.getElementById ("dialog").open);

    // Focused after keyboard use, where the engine would ring a focused element, the dialog shows no ring.
    await page.evaluate (openDialog, "settings");
    await settled (page);
    await page.keyboard.press ("Tab");
    assert.equal (await page.evaluate (() =>
    {
        const dialog = document.getElementById ("dialog");
        dialog.focus();
        return document.activeElement === dialog ? getComputedStyle (dialog).outlineStyle : "not focused";
    }), "none");
}

const replies = { torvelSetState: () => true, torvelGesture: () => true };

for (const engine of engines)
{
    test (engine.name + ": every dialog lies inside the window at the editor's sizes, its last button in reach", () =>
        engine.withPage ({ replies, initialisationData: lists.initialisationData }, dialogsFit));

    test (engine.name + ": a click on the value dialog beside its controls leaves the keys in the field", () =>
        engine.withPage ({ replies }, framePresses));
}
