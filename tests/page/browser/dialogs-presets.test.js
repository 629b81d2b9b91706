"use strict";
// Presets and dialogs in Chromium: the pop-up, save and delete with the patches the editor
// receives, the Presets, Settings, stage, value and guide dialogs.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");

async function showList (page)
{
    await page.evaluate (() => document.body.classList.add ("access-controls"));
}

const dialogState = (page) => page.evaluate (() =>
{
    const dialog = document.getElementById ("dialog");
    const status = dialog.querySelector (".dialogstatus");
    return { open: dialog.open, title: (document.getElementById ("dialogTitle") || {}).textContent,
             status: status ? status.textContent : null };
});

const pageState = (page) => page.evaluate (() => window.Torvel.getState());

// The page state as a stored record: the public state without the preset reference and flags.
function record (pub)
{
    const out = { ...pub };
    ["preset", "dirty", "canUndo", "canRedo"].forEach ((k) => delete out[k]);
    return out;
}

test ("the pop-up loads a preset, keeping the session values, and marks the state dirty after an edit", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.evaluate (() => { window.Torvel.action ("bypass", true); });
        await page.click ("#presetsBtn");

        const menu = await page.evaluate (() => [...document.querySelectorAll ("#presetMenu > *")].map ((e) =>
            e.tagName + ":" + e.textContent + (e.getAttribute ("aria-pressed") === "true" ? "*" : "")));
        assert.deepEqual (menu, ["H3:Factory", "BUTTON:Midnight Master*", "BUTTON:Clean Start", "BUTTON:Open Stage",
                                 "BUTTON:Velvet Glue", "BUTTON:Done"]);

        await page.click ("#presetMenu >> text=Open Stage");
        const pub = await pageState (page);
        assert.deepEqual ([pub.preset.name, pub.voice, pub.bypass, pub.dirty], ["Open Stage", "Alloy", true, false]);
        assert.equal (await page.evaluate (() => document.getElementById ("presetMenu").hidden), true);
        assert.equal (await page.textContent ("#presetsBtn .presetname"), "Open Stage");
        const adda = await session.nextInvoke ("torvelPresetAdda");
        assert.deepEqual (adda.params, [{ kind: "Factory", name: "Open Stage", adda: null }]);

        await page.focus (".cap[data-param=heat]");
        await page.keyboard.press ("ArrowUp");
        assert.equal (await page.textContent ("#presetsBtn .presetname"), "Open Stage \u2022");
        assert.equal (await page.locator ("#delBtn").isDisabled(), true, "delete is for stored user presets only");
    });
});

// An AD/DA screen stand-in whose values a saved preset carries (all but bits and dither).
const addaValues = async (page) => page.addInitScript (() =>
{
    const adda = Object.freeze ({ restore () {}, values () { return { adda: 1, adda_drive: 3, adda_bits: 1 }; }, isOpen: false });
    Object.defineProperty (window, "TorvelAdda", { get: () => adda, set: () => {}, configurable: true });
});

test ("saving checks the name, sends the exact patch and says where the preset was kept", async () =>
{
    const marker = "<img src=x onerror=\"window.__ran = true\">";

    await withPage ({ reducedMotion: true, beforeLoad: addaValues }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.click ("#saveBtn");
        assert.deepEqual (await dialogState (page), { open: true, title: "Save user preset", status: "" });

        for (const [text, error] of [["   ", "Enter a preset name."], ["Velvet Glue", "That name is already in use."]])
        {
            await page.fill ("#dialog .textfield", text);
            await page.click ("#dialog >> text=\"Save\"");
            assert.deepEqual (await dialogState (page), { open: true, title: "Save user preset", status: error });
        }

        await page.fill ("#dialog .textfield", marker);
        await page.press ("#dialog .textfield", "Enter");

        // The dialog waits for the editor's answer.
        const call = await session.nextInvoke ("torvelPresets");
        const pub = await pageState (page);
        assert.deepEqual (JSON.parse (call.params[0]), { put: { [marker]: { ...record (pub), adda: { adda: 1, adda_drive: 3 } } }, del: [] });
        assert.deepEqual (pub.preset, { kind: "User", name: marker });
        assert.equal (await page.textContent ("#presetsBtn .presetname"), marker);
        assert.equal ((await dialogState (page)).open, true);
        await session.reply (call.resultId, "{}");
        await page.waitForFunction (() => document.getElementById ("status").textContent === "Preset saved on this device");
        assert.equal ((await dialogState (page)).open, false);
        assert.equal (await page.locator ("#delBtn").isDisabled(), false);

        // A refusal without a cause: the dialog says so and stays until the user closes it.
        await page.click ("#saveBtn");
        await page.fill ("#dialog .textfield", "__proto__");
        await page.press ("#dialog .textfield", "Enter");
        const second = await session.nextInvoke ("torvelPresets");
        assert.deepEqual (Object.keys (JSON.parse (second.params[0]).put), ["__proto__"]);
        await session.reply (second.resultId, null);
        await page.waitForFunction (() => document.getElementById ("status").textContent === "Preset saved for this session");
        assert.deepEqual (await dialogState (page), { open: true, title: "Save user preset", status: "Preset saved for this session" });
        await page.click ("#dialog >> text=\"Done\"");
        assert.equal ((await dialogState (page)).open, false);

        await page.click ("#presetsBtn");
        const users = await page.evaluate (() => [...document.querySelectorAll ("#presetMenu .pick")].slice (4).map ((e) => e.textContent));
        assert.deepEqual (users, [marker, "__proto__"]);
        assert.equal (await page.evaluate (() => window.__ran === undefined && document.querySelectorAll ("img").length === 0), true);
    });
});

// The page's opening state as a stored record.
const opening = {
    v: { input: -2, heat: 46, body: 38, foundation: 42, silk: 35, halo: 28, bond: 26, spread: 55, blend: 85, trim: -1.5 },
    voice: "Ember", circuits: { Ember: "A", Alloy: "A", Prism: "A" },
    routes: { body: "Stereo", foundation: "Stereo", silk: "Stereo", halo: "Stereo" }, band: "High mid",
    gainmatch: true, bypass: false, shelf: true, chain: ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"],
    off: [], quality: "4×", latency: false, smooth: false, linear: false
};

// What a sighted user sees of the open dialog: its title, its status or note lines, its buttons,
// and which control has the focus.
const dialogSeen = (page) => page.evaluate (() =>
{
    const dialog = document.getElementById ("dialog");
    const visible = (e) => e.getBoundingClientRect().height > 0 && getComputedStyle (e).visibility !== "hidden";
    return {
        open: dialog.open,
        title: dialogTitle.textContent,
        lines: [...dialog.querySelectorAll (".dialogstatus, .dialognote")].filter (visible).map ((e) => e.textContent).filter ((t) => t),
        buttons: [...dialog.querySelectorAll (".dialogfoot button")].map ((b) => b.textContent),
        focus: document.activeElement.textContent
    };
});

test ("a save or delete the editor keeps for this session only says so on screen, and the Presets dialog marks those presets", async () =>
{
    const unreadable = "The preset file could not be read and was left untouched.";
    const tooLarge = "The preset file has reached its 1 MB limit and was left untouched.";
    const writeFailed = "The preset file could not be written and was left as it was.";
    let reply = { error: "tooLarge" };
    const replies = { torvelPresets: () => reply };
    const initialisationData = { torvelPresets: [JSON.stringify ({ Old: opening })], torvelVersion: ["1.2.0"] };

    await withPage ({ reducedMotion: true, replies, initialisationData }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        // What the live region said after each save or delete.
        const told = [];
        const hear = async () =>
        {
            await session.settled();
            await page.waitForFunction (() => document.getElementById ("status").textContent !== "");
            told.push (await page.textContent ("#status"));
            await page.evaluate (() => { document.getElementById ("status").textContent = ""; });
        };
        const save = async (name) =>
        {
            await page.click ("#saveBtn");
            await page.fill ("#dialog .textfield", name);
            await page.press ("#dialog .textfield", "Enter");
            await hear();
        };
        const userNote = () => page.evaluate (() =>
        {
            window.Torvel.action ("presets");
            const note = document.querySelector ("#dialog .presetsession");
            return note && note.previousElementSibling.textContent === "User" && note.getBoundingClientRect().height > 0 ? note.textContent : null;
        });

        await save ("A");
        assert.deepEqual (await dialogSeen (page), { open: true, title: "Save user preset", lines: ["Preset saved for this session. " + tooLarge],
                                                    buttons: ["Done"], focus: "Done" });
        assert.equal (await page.evaluate (() => document.querySelector ("#dialog .textfield").readOnly), true);
        await page.click ("#dialog >> text=\"Done\"");
        assert.equal ((await dialogState (page)).open, false);
        assert.deepEqual ((await pageState (page)).preset, { kind: "User", name: "A" }, "the session copy is kept");
        assert.equal (await userNote(), "Not saved on this device: A (the preset file has reached its 1 MB limit).");
        await page.click ("#dialog >> text=\"Done\"");

        reply = { error: "unreadable" };
        await save ("B");
        assert.deepEqual ((await dialogSeen (page)).lines, ["Preset saved for this session. " + unreadable]);
        await page.keyboard.press ("Enter");
        assert.equal ((await dialogState (page)).open, false, "Enter on the focused Done closes it");
        assert.equal (await userNote(), "Not saved on this device: A, B (the preset file could not be read).");

        // A delete from the Presets dialog: its dialog says so, and Done goes back to the list.
        reply = { error: "writeFailed" };
        await page.click ("[aria-label='Delete the user preset B']");
        await page.click ("#dialog >> text=\"Delete\"");
        await hear();
        assert.deepEqual (await dialogSeen (page), { open: true, title: "Delete user preset?", lines: ["Preset deleted for this session. " + writeFailed],
                                                    buttons: ["Done"], focus: "Done" });
        await page.click ("#dialog >> text=\"Done\"");
        assert.equal ((await dialogState (page)).title, "Presets");
        assert.equal (await userNote(), "Not saved on this device: A (the preset file could not be written).");
        await page.click ("#dialog >> text=\"Done\"");

        // The same cause again: shown again, told without the cause.
        reply = { error: "unreadable" };
        await save ("C");
        assert.deepEqual ((await dialogSeen (page)).lines, ["Preset saved for this session. " + unreadable]);
        await page.click ("#dialog >> text=\"Done\"");
        assert.deepEqual (told, ["Preset saved for this session. " + tooLarge, "Preset saved for this session. " + unreadable,
                                 "Preset deleted for this session. " + writeFailed, "Preset saved for this session"]);

        // The file repaired: the next save is stored, with everything the editor kept for the
        // session (each patch named only what changed: the editor held the rest), and the note goes.
        reply = "{}";
        await save ("D");
        assert.equal ((await dialogState (page)).open, false);
        assert.equal (told.at (-1), "Preset saved on this device");
        const patches = session.invokes.filter ((c) => c.name === "torvelPresets").map ((c) => JSON.parse (c.params[0]));
        assert.deepEqual (patches.map ((p) => [Object.keys (p.put), p.del]),
                          [[["A"], []], [["B"], []], [[], ["B"]], [["C"], []], [["D"], []]]);
        assert.equal (await userNote(), null);
        assert.deepEqual (await page.evaluate (() => [...document.querySelectorAll ("#dialog .presetrow .presetpick")].map ((e) => e.textContent)),
                          ["Old", "A", "C", "D"]);
    });
});

test ("a page loaded afresh lists the presets the editor holds for this session, marked so, and never sends them again", async () =>
{
    const held = { put: { "Sess A": opening }, del: ["Gone"], error: "unreadable" };
    const initialisationData = { torvelPresets: ["{\"Old\":{},\"Gone\":{},\"Half wri"], torvelHeldPresets: [JSON.stringify (held)], torvelVersion: ["1.2.0"] };

    await withPage ({ reducedMotion: true, replies: { torvelPresets: () => "{}" }, initialisationData }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        const listed = () => page.evaluate (() =>
        {
            window.Torvel.action ("presets");
            const note = document.querySelector ("#dialog .presetsession");
            return { names: [...document.querySelectorAll ("#dialog .presetrow .presetpick")].map ((e) => e.textContent),
                     note: note ? note.textContent : null };
        });

        assert.deepEqual (await listed(), { names: ["Sess A"], note: "Not saved on this device: the preset file could not be read." });
        await page.click ("#dialog >> text=\"Done\"");

        await page.click ("#saveBtn");
        await page.fill ("#dialog .textfield", "Sess B");
        await page.press ("#dialog .textfield", "Enter");
        await session.settled();
        const patches = session.invokes.filter ((c) => c.name === "torvelPresets").map ((c) => JSON.parse (c.params[0]));
        assert.deepEqual (patches.map ((p) => [Object.keys (p.put), p.del]), [[["Sess B"], []]]);
        assert.deepEqual (await listed(), { names: ["Sess A", "Sess B"], note: null });
    });
});

test ("the Presets dialog: the factory note, groups, and deleting the current user preset from it", async () =>
{
    // Records as the page writes them, so the patch names only what changed.
    const stored = { Mine: { ...opening, v: { ...opening.v, heat: 12 } }, Other: opening };

    await withPage ({ reducedMotion: true, initialisationData: { torvelPresets: [JSON.stringify (stored)], torvelVersion: ["1.2.0"] } }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.evaluate (() =>
        {
            window.Torvel.setFactory ([{ name: "Warm Start", group: "Mix", note: "Gentle glue." },
                                       { name: "Bright Bus", group: "Mix", note: "", state: {} },
                                       { name: "Deep Low", group: "Master", note: "More weight.", state: {} }].map ((e) => ({ state: {}, ...e })));
            window.Torvel.restoreHostState ({ v: { heat: 1 }, preset: { kind: "Factory", name: "Warm Start" } });
            window.Torvel.action ("presets");
        });

        const drawn = await page.evaluate (() =>
            [...document.querySelectorAll ("#dialogContent > p, #dialogContent h3, .presetgrid > *")].map ((e) =>
                e.className + ":" + e.textContent + (e.getAttribute ("aria-pressed") === "true" ? "*" : "")
                + (e.title ? " (" + e.title + ")" : "")));
        assert.deepEqual (drawn, [
            "presetnote dialognote:Warm Start: Gentle glue.",
            "presetkind:Factory", "presetgroup:Mix", "btn presetpick:Warm Start* (Gentle glue.)", "btn presetpick:Bright Bus",
            "presetgroup:Master", "btn presetpick:Deep Low (More weight.)",
            "presetkind:User", "presetrow:Mine×", "presetrow:Other×"
        ]);

        await page.click ("#dialog >> text=Mine");
        assert.equal ((await dialogState (page)).open, false);
        assert.deepEqual ((await pageState (page)).preset, { kind: "User", name: "Mine" });
        await page.focus (".cap[data-param=heat]");
        await page.keyboard.press ("ArrowUp");

        await page.evaluate (() => window.Torvel.action ("presets"));
        assert.equal (await page.textContent ("#dialog .presetnote"),
                      "Point at a preset to read what it does. Loading one keeps quality, linear phase, latency lock, smooth transients and bypass.");
        await page.click ("[aria-label='Delete the user preset Mine']");
        assert.equal ((await dialogState (page)).title, "Delete user preset?");
        assert.equal (await page.textContent ("#dialog .dialognote"), "Mine will be deleted from this computer. Factory presets cannot be deleted.");
        await page.click ("#dialog >> text=\"Cancel\"");
        assert.equal ((await dialogState (page)).title, "Presets");

        await page.click ("[aria-label='Delete the user preset Mine']");
        await page.click ("#dialog >> text=\"Delete\"");
        const call = await session.nextInvoke ("torvelPresets");
        assert.deepEqual (JSON.parse (call.params[0]), { put: {}, del: ["Mine"] });
        const pub = await pageState (page);
        assert.deepEqual ([pub.preset, pub.v.heat, pub.dirty], [{ kind: "Factory", name: "Warm Start" }, 13, true]);
        assert.equal ((await dialogState (page)).title, "Delete user preset?", "waits for the editor's answer");
        await session.reply (call.resultId, JSON.stringify ({ Other: opening }));
        await page.waitForFunction (() => document.getElementById ("status").textContent === "Preset deleted");
        assert.equal ((await dialogState (page)).title, "Presets");

        // Started from the list, a delete dialog closes when done.
        await page.click ("#dialog >> text=\"Done\"");
        await page.evaluate (() => window.Torvel.action ("nextPreset"));
        await page.evaluate (() => window.Torvel.action ("prevPreset"));
        await page.evaluate (() => window.Torvel.action ("prevPreset"));
        assert.deepEqual ((await pageState (page)).preset, { kind: "User", name: "Other" });
        await page.click ("#delBtn");
        await page.click ("#dialog >> text=\"Cancel\"");
        assert.equal ((await dialogState (page)).open, false);
    });
});

test ("Settings: each choice one edit; Reset controls restores the opening setting and redraws", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.evaluate (() => { window.Torvel.action ("bypass", true); window.Torvel.setParam ("heat", 80); });
        await page.click ("#settingsBtn");
        assert.equal ((await dialogState (page)).title, "Settings");

        await page.selectOption ("#qualitySelect", "8×");
        await page.check ("#dialog >> text=Linear phase");
        await page.check ("#dialog >> text=Lock latency");
        await page.check ("#dialog >> text=Smooth transients");
        let pub = await pageState (page);
        assert.deepEqual ([pub.quality, pub.linear, pub.latency, pub.smooth], ["8×", true, true, true]);

        await page.click ("#dialog >> text=\"Reset controls\"");
        pub = await pageState (page);
        assert.deepEqual ([pub.quality, pub.linear, pub.latency, pub.smooth, pub.bypass, pub.v.heat, pub.dirty],
                          ["4×", false, false, false, false, 46, false]);
        assert.deepEqual (await page.evaluate (() => [qualitySelect.value, ...[...document.querySelectorAll ("#dialog input[type=checkbox]")].map ((b) => b.checked),
                                                      document.activeElement.textContent]),
                          ["4×", false, false, false, "Reset controls"]);
        await page.waitForFunction (() => document.getElementById ("status").textContent === "Controls restored to the opening setting");
        assert.deepEqual ((await session.nextInvoke ("torvelPresetAdda")).params, [{ kind: "Factory", name: "Midnight Master", adda: null }]);

        await page.click ("#dialog >> text=\"Done\"");
        await page.click ("#undoBtn");
        assert.equal ((await pageState (page)).v.heat, 80, "the reset is one undo step");
    });
});

test ("the stage dialog moves and bypasses its stage and marks the dialog with it", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.click ("#chainList [data-stage=body]");
        const stage = () => page.evaluate (() => ({
            title: dialogTitle.textContent, stage: dialog.getAttribute ("data-stage"),
            line: dialog.querySelector (".dialognote").textContent,
            buttons: [...dialog.querySelectorAll ("button")].map ((b) => b.textContent + (b.disabled ? " (off)" : ""))
        }));

        assert.deepEqual (await stage(), { title: "Body", stage: "body", line: "Stage 1 of 7 \u00b7 Enabled",
                                           buttons: ["\u2190 Earlier (off)", "Later \u2192", "Bypass stage", "Done"] });
        await page.click ("#dialog >> text=Later");
        await page.click ("#dialog >> text=\"Bypass stage\"");
        assert.deepEqual (await stage(), { title: "Body", stage: "body", line: "Stage 2 of 7 \u00b7 Bypassed",
                                           buttons: ["\u2190 Earlier", "Later \u2192", "Enable stage", "Done"] });
        const pub = await pageState (page);
        assert.deepEqual ([pub.chain.slice (0, 2), pub.off], [["bond", "body"], ["body"]]);

        await page.evaluate (() => window.Torvel.action ("help"));
        assert.equal (await page.evaluate (() => dialog.hasAttribute ("data-stage")), false);
        assert.deepEqual (await page.evaluate (() => [...dialog.querySelectorAll ("li")].map ((l) => l.textContent)), [
            "Drag a knob vertically. Hold Shift for fine adjustment, or use the mouse wheel or arrow keys.",
            "Double-click a knob to restore its opening value. Click a numeric value to type it.",
            "On the dual knobs, the inner cap controls Body or Silk. The gold-dotted outer ring controls Foundation or Halo. The routes are ordered inner, then outer.",
            "Drag a signal-chain stage to move it. Right-click to bypass it, or click for touch and keyboard controls. Alt + Left/Right also moves a focused stage."
        ]);
        await page.click ("#dialog >> text=\"Done\"");
        assert.equal ((await dialogState (page)).open, false);
    });
});

test ("value dialogs refuse text and numbers out of range and stay open; a valid number is one edit", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.click ("#inputVal");
        assert.deepEqual (await dialogState (page), { open: true, title: "Input trim \u00b7 \u00b124 dB", status: "" });
        assert.equal (await page.inputValue ("#dialog .textfield"), "-2");
        assert.equal (await page.getAttribute ("#dialog .textfield", "inputmode"), "decimal");

        for (const text of ["30", "", "-3 dB"])
        {
            await page.fill ("#dialog .textfield", text);
            await page.click ("#dialog >> text=\"Apply\"");
            assert.deepEqual (await dialogState (page), { open: true, title: "Input trim \u00b7 \u00b124 dB", status: "Enter a value from \u221224 to +24." });
        }

        await page.fill ("#dialog .textfield", " -3.25 ");
        await page.press ("#dialog .textfield", "Enter");
        assert.equal ((await dialogState (page)).open, false);
        assert.equal ((await pageState (page)).v.input, -3.2);
        assert.equal (await page.textContent ("#inputVal"), "-3.2 dB");

        await page.evaluate (() => window.Torvel.action ("editParam", "heat"));
        assert.equal ((await dialogState (page)).title, "Heat \u00b7 %");
        assert.equal (await page.inputValue ("#dialog .textfield"), "46");
        await page.fill ("#dialog .textfield", "101");
        await page.press ("#dialog .textfield", "Enter");
        assert.equal ((await dialogState (page)).status, "Enter a value from 0 to 100.");
        await page.click ("#dialog >> text=\"Cancel\"");
        assert.equal ((await dialogState (page)).open, false);
        assert.equal ((await pageState (page)).v.heat, 46);

        await page.evaluate (() => window.Torvel.action ("editParam", "trim"));
        assert.equal ((await dialogState (page)).title, "Trim \u00b7 dB");
        await page.fill ("#dialog .textfield", "-30");
        await page.press ("#dialog .textfield", "Enter");
        assert.equal ((await dialogState (page)).status, "Enter a value from -24 to 24.");
    });
});
