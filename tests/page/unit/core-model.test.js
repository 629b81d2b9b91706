"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const core = loadPageModule ("core");

// A page model with recording hooks; `events` collects what reaches the hooks and listeners.
function makePage (storeText)
{
    const events = [];
    const hooks = {
        announce: (text) => events.push (["announce", text]),
        open: (command, argument) => events.push (["open", command, argument]),
        presetLoaded: (kind, name, preset) => events.push (["presetLoaded", kind, name, preset]),
        clearPeaks: (which) => events.push (["clearPeaks", which]),
        report: (label) => events.push (["report", label])
    };
    const model = core.createPageModel (hooks, storeText);
    const action = core.createCommands (model);
    const renders = [];
    model.subscribe ((pub, origin) => renders.push ({ pub, origin }));
    renders.length = 0;
    return { model, action, events, renders, last: () => renders[renders.length - 1] };
}

test ("an edit that changes nothing records nothing and keeps the redo list", () =>
{
    const { model, action } = makePage();
    model.setParam ("heat", 50);
    action ("undo");
    assert.deepEqual (model.history(), { past: 0, future: 1 });

    model.setParam ("heat", 46.04);
    assert.deepEqual (model.history(), { past: 0, future: 1 });

    model.setParam ("heat", 60);
    assert.deepEqual (model.history(), { past: 1, future: 0 });
});

test ("the history keeps at most 100 steps, and undo and redo walk it", () =>
{
    const { model, action, last } = makePage();

    for (let i = 1; i <= 101; ++i)
        model.setParam ("heat", i % 100 === 0 ? 99.5 : i % 100);

    assert.deepEqual (model.history(), { past: 100, future: 0 });

    for (let i = 0; i < 100; ++i)
        action ("undo");

    assert.equal (model.state().v.heat, 1, "the oldest step was dropped: undo stops at the first edit's result");
    assert.equal (last().pub.canUndo, false);
    assert.equal (last().origin, "ui");

    action ("redo");
    assert.equal (model.state().v.heat, 2);
    assert.equal (last().pub.canRedo, true);
});

test ("setParam refuses unknown ids and non-finite values", () =>
{
    const { model } = makePage();

    for (const [id, value] of [["volume", 1], ["heat", NaN], ["heat", Infinity], ["heat", "50"], ["toString", 1]])
        assert.equal (model.setParam (id, value), false, `${id} ${value}`);

    assert.equal (model.history().past, 0);
});

test ("a gesture is one undo entry, and only one gesture is open at a time", () =>
{
    const { model, action, renders } = makePage();
    const gestures = [];
    model.onGesture ((e) => gestures.push (e));

    assert.equal (model.beginGesture ("heat"), true);
    assert.equal (model.beginGesture ("body"), false);

    for (const value of [50, 60, 70.04])
        model.setParam ("heat", value);

    assert.equal (renders.length, 3, "each change is published at once");
    assert.equal (model.history().past, 0);

    model.endGesture();
    assert.deepEqual (model.history(), { past: 1, future: 0 });
    assert.deepEqual (gestures, [{ phase: "begin", id: "heat" }, { phase: "end", id: "heat" }]);

    action ("undo");
    assert.equal (model.state().v.heat, 46);
});

test ("any command closes an open gesture first", () =>
{
    const { model, action } = makePage();
    const phases = [];
    model.onGesture ((e) => phases.push (e.phase));

    model.beginGesture ("trim");
    model.setParam ("trim", 3);
    action ("nothing-like-this");

    assert.equal (model.gestureOpen(), false);
    assert.deepEqual (phases, ["begin", "end"]);
    assert.equal (model.history().past, 1);
});

test ("a throwing listener is reported and the others still run", () =>
{
    const { model, events } = makePage();
    const seen = [];
    model.subscribe (() => { throw new Error ("boom"); });
    model.subscribe ((pub, origin) => seen.push (origin));
    model.setParam ("heat", 10);

    assert.deepEqual (seen, ["initial", "ui"]);
    assert.deepEqual (events.filter ((e) => e[0] === "report").map ((e) => e[1]), ["TORVEL listener", "TORVEL listener"]);
    assert.equal (typeof model.subscribe (42), "function");
});

test ("host restore: equal keeps history, different empties it, nothing without v", () =>
{
    const { model, last } = makePage();
    model.setParam ("heat", 50);

    assert.equal (model.restoreHostState ({ voice: "Prism" }), false);
    assert.equal (model.restoreHostState ({ v: {} }), false);
    assert.equal (model.restoreHostState (null), false);

    assert.equal (model.restoreHostState ({ v: { heat: 50 } }), true);
    assert.equal (last().origin, "host");
    assert.equal (model.history().past, 1);

    assert.equal (model.restoreHostState ({ v: { heat: 51 } }), true);
    assert.deepEqual (model.history(), { past: 0, future: 0 });
    assert.equal (model.state().v.heat, 51);
});

test ("host restore during a drag keeps the dragged value, and undo of the drag keeps the host's change", () =>
{
    const { model, action } = makePage();
    model.beginGesture ("heat");
    model.setParam ("heat", 60);

    model.restoreHostState ({ v: { heat: 47, body: 10 } });
    assert.equal (model.state().v.heat, 60);
    assert.equal (model.state().v.body, 10);
    assert.equal (model.gestureOpen(), true);

    model.setParam ("heat", 70);
    model.endGesture();
    assert.deepEqual (model.history(), { past: 1, future: 0 });

    action ("undo");
    assert.equal (model.state().v.heat, 46, "the drag is undone back to where it started");
    assert.equal (model.state().v.body, 10, "the host's change stays");
});

test ("a host state that differs only in the dragged parameter keeps the history", () =>
{
    const { model } = makePage();
    model.setParam ("body", 20);
    model.beginGesture ("heat");
    model.setParam ("heat", 60);
    model.restoreHostState ({ v: { heat: 48, body: 20 } });
    assert.equal (model.history().past, 1);
});

test ("host preset references: known names, session presets, anything else kept", () =>
{
    const name60 = "x".repeat (60);
    const { model, last } = makePage (JSON.stringify ({ Mine: { v: { heat: 12 } } }));
    const cases = [
        [{ kind: "Factory", name: "Open Stage" }, { kind: "Factory", name: "Open Stage" }],
        [{ kind: "Factory", name: "Nowhere" }, { kind: "Factory", name: "Open Stage" }],
        [{ kind: "User", name: "Mine" }, { kind: "User", name: "Mine" }],
        [{ kind: "User", name: name60 }, { kind: "User", name: name60 }],
        [{ kind: "User", name: name60 + "y" }, { kind: "User", name: name60 }],
        [{ kind: "User", name: "" }, { kind: "User", name: name60 }],
        [{ kind: "user", name: "Mine" }, { kind: "User", name: name60 }]
    ];

    for (const [preset, expected] of cases)
    {
        model.restoreHostState ({ v: { heat: 12 }, preset });
        assert.deepEqual (last().pub.preset, expected, JSON.stringify (preset));
    }

    assert.equal (model.book.sessionPresets.has (name60), true);
    assert.equal (last().pub.dirty, false, "a session preset is not dirty while the state is the one it arrived with");
    model.restoreHostState ({ v: { heat: 13 }, preset: { kind: "User", name: name60 } });
    assert.equal (last().pub.dirty, true, "the first state seen under a session name stays its reference");
});

test ("stored user presets: only names of 1 to 50 characters, text that is no object gives none", () =>
{
    const stored = { ["a".repeat (50)]: { v: { heat: 1 } }, ["b".repeat (51)]: {}, "": {} };
    assert.deepEqual ([...makePage (JSON.stringify (stored)).model.book.users.keys()], ["a".repeat (50)]);

    for (const text of ["null", "[]", "\"x\"", "{nope", undefined])
        assert.equal (makePage (text).model.book.users.size, 0, String (text));
});

test ("setFactory takes the valid entries, renders as host, and refuses a list without one", () =>
{
    const { model, last } = makePage();
    const state = { v: { heat: 90 } };

    for (const bad of [null, {}, [], [{ name: "", state }], [{ name: "x".repeat (51), state }], [{ name: "A", state: [] }]])
        assert.equal (model.setFactory (bad), false, JSON.stringify (bad));

    assert.equal (model.book.factory.size, 4);

    assert.equal (model.setFactory ([{ name: "A", group: "G", note: 5, state }, { name: "B", state: {} }, { name: "A", state: { v: { heat: 10 } } }]), true);
    assert.deepEqual ([...model.book.factory.keys()], ["A", "B"]);
    assert.equal (model.book.factory.get ("A").v.heat, 10);
    assert.deepEqual (model.book.factoryInfo.get ("A"), { group: "", note: "" });
    assert.equal (last().origin, "host");
    assert.deepEqual (last().pub.preset, { kind: "Factory", name: "Midnight Master" });
    assert.equal (last().pub.dirty, true, "a reference the list no longer holds is dirty");
});

test ("loading keeps the session values, is one edit, and tells the bridge", () =>
{
    const { model, action, events, last } = makePage (JSON.stringify ({ U: { v: { heat: 5 }, adda: { adda_drive: 4 } } }));
    action ("bypass", true);
    model.state().quality = "8×";
    action ("nextPreset");

    assert.deepEqual (last().pub.preset, { kind: "Factory", name: "Clean Start" });
    assert.equal (last().pub.bypass, true);
    assert.equal (last().pub.quality, "8×");
    assert.equal (last().pub.shelf, false);
    assert.equal (last().pub.dirty, false);
    assert.deepEqual (events.at (-1).slice (0, 3), ["presetLoaded", "Factory", "Clean Start"]);

    action ("shelf");
    assert.equal (last().pub.dirty, true);
});

test ("previous and next walk factory then user names and wrap", () =>
{
    const { model, action, last } = makePage (JSON.stringify ({ U1: {}, U2: {} }));
    const names = [];

    for (let i = 0; i < 7; ++i)
    {
        action ("nextPreset");
        names.push (last().pub.preset.name);
    }

    assert.deepEqual (names, ["Clean Start", "Open Stage", "Velvet Glue", "U1", "U2", "Midnight Master", "Clean Start"]);
    action ("prevPreset");
    action ("prevPreset");
    assert.equal (last().pub.preset.name, "U2");
    assert.equal (model.history().past, 9);
});
