"use strict";
// Saving, deleting and keeping user presets, and the reset to the opening setting.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const core = loadPageModule ("core");

// A page with a store stand-in whose writes end as `outcome` and that keeps every text it was given.
function makePage (storeText, outcome = "stored")
{
    const announced = [];
    const loaded = [];
    const written = [];
    const model = core.createPageModel ({
        announce: (text) => announced.push (text),
        presetLoaded: (kind, name, preset) => loaded.push ([kind, name, preset])
    }, storeText);
    const action = core.createCommands (model);
    const presets = core.createUserPresets (model, (text) => { written.push (text); return Promise.resolve (outcome); });
    return { model, action, presets, announced, loaded, written };
}

const settle = () => new Promise ((resolve) => setImmediate (resolve));

test ("save refuses empty and taken names; session names are free", () =>
{
    const { model, presets, written } = makePage (JSON.stringify ({ Mine: {} }));
    model.restoreHostState ({ v: { heat: 1 }, preset: { kind: "User", name: "Only Here" } });

    for (const [name, error] of [["   ", "Enter a preset name."], ["", "Enter a preset name."],
                                 ["Mine", "That name is already in use."], [" Clean Start ", "That name is already in use."]])
        assert.deepEqual (presets.save (name), { error }, JSON.stringify (name));

    assert.equal (written.length, 0);
    assert.ok (presets.save ("Only Here").stored, "a session preset's name can be saved");

    model.setFactory ([{ name: "Warm Start", state: {} }]);
    assert.ok (presets.save ("Clean Start").stored, "after the processor's list the built-in names are free");
    assert.deepEqual (presets.save ("Warm Start"), { error: "That name is already in use." });
});

test ("a saved preset is the page state plus the AD/DA values, last in the list, current, and no undo step", async () =>
{
    const { model, action, presets, announced, written } = makePage (JSON.stringify ({ First: { v: { heat: 3 } } }));
    action ("bypass", true);
    const past = model.history().past;

    const result = presets.save ("  " + "x".repeat (60), { adda_drive: 2, adda_bits: 1, other: 5 });
    const name = "x".repeat (50);
    assert.equal (await result.stored, true);
    await settle();

    assert.deepEqual ([...model.book.users.keys()], ["First", name]);
    assert.deepEqual (model.getState().preset, { kind: "User", name });
    assert.equal (model.getState().dirty, false);
    assert.equal (model.history().past, past);

    const stored = JSON.parse (written.at (-1));
    assert.deepEqual (Object.keys (stored), ["First", name]);
    assert.equal (stored[name].bypass, true);
    assert.deepEqual (stored[name].adda, { adda_drive: 2 });
    assert.deepEqual (announced, ["Preset saved on this device"]);
});

test ("a store that refuses the text leaves the preset for this session", async () =>
{
    const { model, presets, announced } = makePage ("{}", "refused");
    const saved = presets.save ("Kept");
    assert.equal (await saved.stored, false);
    assert.equal (await saved.notice, "Preset saved for this session");
    assert.equal (model.book.users.has ("Kept"), true);
    assert.equal (presets.storeTook(), false);
    assert.equal (await presets.remove ("Kept").notice, "Preset deleted for this session");
    assert.equal (model.book.users.has ("Kept"), false);
    assert.deepEqual (announced, ["Preset saved for this session", "Preset deleted for this session"]);
});

// The sentence each cause adds to what is said and shown when a write lasts for this session only.
const causes = [
    ["unreadable", "The preset file could not be read and was left untouched.", "the preset file could not be read"],
    ["tooLarge", "The preset file has reached its 1 MB limit and was left untouched.", "the preset file has reached its 1 MB limit"],
    ["writeFailed", "The preset file could not be written and was left as it was.", "the preset file could not be written"]
];

test ("a write the editor refused is shown every time and told with its cause once; stored writes show nothing", async () =>
{
    for (const [cause, sentence] of causes)
    {
        const { model, presets, announced } = makePage ("{}", cause);
        const notices = [await presets.save ("First").notice, await presets.save ("Second").notice,
                         await presets.remove ("First").notice];

        assert.deepEqual ([...model.book.users.keys()], ["Second"], cause);
        assert.deepEqual (notices, ["Preset saved for this session. " + sentence, "Preset saved for this session. " + sentence,
                                    "Preset deleted for this session. " + sentence], cause);
        assert.deepEqual (announced, ["Preset saved for this session. " + sentence, "Preset saved for this session",
                                      "Preset deleted for this session"], cause);
    }

    // Each cause is told once, however they alternate.
    const outcomes = ["unreadable", "writeFailed", "unreadable", "tooLarge", "writeFailed"];
    const told = [];
    const model = core.createPageModel ({ announce: (text) => told.push (text) }, "{}");
    const presets = core.createUserPresets (model, () => Promise.resolve (outcomes.shift()));

    for (const name of ["A", "B", "C", "D", "E"])
        await presets.save (name).notice;

    assert.deepEqual (told.map ((text) => text.slice ("Preset saved for this session".length)),
                      [". " + causes[0][1], ". " + causes[2][1], "", ". " + causes[1][1], ""]);

    const stored = makePage ("{}", "stored");
    assert.equal (await stored.presets.save ("Mine").notice, null);
    assert.equal (await stored.presets.remove ("Mine").notice, null);
    assert.deepEqual (stored.announced, ["Preset saved on this device", "Preset deleted"]);
    assert.equal (stored.presets.sessionNote(), null);
});

test ("presets kept for this session carry a note until a write is stored again", async () =>
{
    for (const [cause, , reason] of causes)
    {
        let outcome = cause;
        const model = core.createPageModel ({}, JSON.stringify ({ Old: {} }));
        const presets = core.createUserPresets (model, () => Promise.resolve (outcome));

        assert.equal (presets.sessionNote(), null, cause);
        await presets.save ("A").notice;
        await presets.save ("B").notice;
        assert.equal (presets.sessionNote(), "Not saved on this device: A, B (" + reason + ").", cause);

        await presets.remove ("Old").notice;
        assert.equal (presets.sessionNote(), "Not saved on this device: " + reason + ".", cause);
        await presets.remove ("A").notice;
        assert.equal (presets.sessionNote(), "Not saved on this device: " + reason + ".", cause);

        outcome = "stored";
        await presets.save ("C").notice;
        assert.equal (presets.sessionNote(), null, cause);
    }

    const refused = makePage ("{}", "refused");
    await refused.presets.save ("A").notice;
    assert.equal (refused.presets.sessionNote(), "Not saved on this device.");
});

test ("presets the editor holds for this session are noted as such on a page loaded afresh until a write is stored", async () =>
{
    let outcome = "unreadable";
    const model = core.createPageModel ({}, JSON.stringify ({ Old: {}, "Sess A": {}, "Sess B": {} }));
    const presets = core.createUserPresets (model, () => Promise.resolve (outcome),
                                            { names: ["Sess A", "Sess B", "Not listed"], cause: "tooLarge" });

    assert.equal (presets.sessionNote(), "Not saved on this device: Sess A, Sess B (the preset file has reached its 1 MB limit).");
    await presets.remove ("Sess B").notice;
    assert.equal (presets.sessionNote(), "Not saved on this device: Sess A (the preset file could not be read).");

    outcome = "stored";
    await presets.save ("Later").notice;
    assert.equal (presets.sessionNote(), null);
});

test ("a name typed with U+0000 keeps U+FFFD in its place", () =>
{
    const { model, presets, written } = makePage ("{}");
    assert.ok (presets.save (" nul\u0000name ").stored);
    assert.deepEqual ([...model.book.users.keys()], ["nul\uFFFDname"]);
    assert.deepEqual (Object.keys (JSON.parse (written.at (-1))), ["nul\uFFFDname"]);
});

test ("only the latest answered write says what the store holds, whatever order the answers come in", async () =>
{
    // The second write also carried A: what it says holds for A too.
    const cases = [[["stored", "unreadable"], "Not saved on this device: B (the preset file could not be read)."],
                   [["unreadable", "stored"], null]];

    for (const [outcomes, note] of cases)
        for (const order of [[1, 0], [0, 1]])
        {
            const answers = [];
            const model = core.createPageModel ({}, "{}");
            const presets = core.createUserPresets (model, () => new Promise ((resolve) => answers.push (resolve)));
            const saves = [presets.save ("A"), presets.save ("B")];

            order.forEach ((i) => answers[i] (outcomes[i]));
            await Promise.all (saves.map ((save) => save.notice));
            assert.equal (presets.sessionNote(), note, outcomes + " answered in the order " + order);
        }
});

test ("names that are object keys or markup round-trip through the store text as typed", () =>
{
    const names = ["__proto__", "toString", "constructor", "<img src=x onerror=alert(1)>"];
    const { presets, written } = makePage();
    names.forEach ((name) => assert.ok (presets.save (name).stored, name));

    const text = written.at (-1);
    assert.deepEqual (Object.keys (JSON.parse (text)), names);

    const reread = makePage (text);
    assert.deepEqual ([...reread.model.book.users.keys()], names);
    assert.equal (reread.model.book.users.get ("__proto__").v.heat, 46);
});

test ("deleting the current preset hands the reference to the first factory preset and keeps the state", async () =>
{
    const { model, action, presets, announced, written } = makePage (JSON.stringify ({ A: { v: { heat: 7 } }, B: {} }));
    model.setFactory ([{ name: "Warm Start", state: {} }, { name: "Other", state: {} }]);
    model.loadPreset ("User", "A");
    const before = model.getState();

    assert.ok (presets.remove ("A"));
    const after = model.getState();
    assert.deepEqual (after.preset, { kind: "Factory", name: "Warm Start" });
    assert.equal (after.v.heat, 7);
    assert.equal (after.dirty, true);
    assert.equal (after.canUndo, before.canUndo);
    assert.deepEqual (Object.keys (JSON.parse (written.at (-1))), ["B"]);
    assert.deepEqual (announced, [], "said once the store has answered");
    await settle();
    assert.deepEqual (announced, ["Preset deleted"]);

    model.loadPreset ("User", "B");
    presets.remove ("Z");
    assert.equal (presets.remove ("A"), false, "only stored presets are deleted");
    assert.deepEqual (model.getState().preset, { kind: "User", name: "B" });

    action ("nextPreset");
    assert.deepEqual (model.getState().preset, { kind: "Factory", name: "Warm Start" }, "next wraps past the last user preset");
});

test ("reset controls loads the first factory preset with the opening session values, as one edit", () =>
{
    const { model, action, presets, announced, loaded } = makePage();
    action ("bypass", true);
    Object.assign (model.state(), { quality: "8×", linear: true, latency: true, smooth: true });
    model.setParam ("heat", 90);
    const past = model.history().past;

    presets.resetControls();
    const pub = model.getState();
    assert.deepEqual ([pub.quality, pub.bypass, pub.linear, pub.latency, pub.smooth, pub.v.heat], ["4×", false, false, false, false, 46]);
    assert.deepEqual (pub.preset, { kind: "Factory", name: "Midnight Master" });
    assert.equal (pub.dirty, false);
    assert.equal (model.history().past, past + 1);
    assert.deepEqual (loaded.at (-1).slice (0, 2), ["Factory", "Midnight Master"]);
    assert.deepEqual (announced, ["Controls restored to the opening setting"]);
});
