"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const bridge = loadPageModule ("bridge");
const core = loadPageModule ("core");

// The real page model behind a Torvel-shaped object, synced through a recording call.
function makeSync ()
{
    const model = core.createPageModel ({}, "{}");
    const torvel = {
        getState: model.getState, subscribe: model.subscribe, onGesture: model.onGesture,
        restoreHostState: model.restoreHostState, setFactory: model.setFactory
    };
    const calls = [];
    const sync = bridge.createPageSync (torvel, (...args) => { calls.push (args); return Promise.resolve(); }, () => {});
    sync.start();
    return { model, action: core.createCommands (model), sync, calls };
}

test ("the page state object leaves dirty and the undo flags at home and keeps the wire order", () =>
{
    const { model } = makeSync();
    const out = bridge.strip (model.getState());
    assert.deepEqual (Object.keys (out), ["v", "voice", "circuits", "routes", "band", "gainmatch", "bypass", "shelf",
                                          "chain", "off", "quality", "linear", "latency", "smooth", "preset"]);
    assert.deepEqual (Object.keys (out.v), ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "blend", "trim"]);
});

test ("page edits go out as diffs of only what changed", () =>
{
    const { model, action, calls } = makeSync();
    const sent = () => calls.splice (0).map (([name, diff]) => name + " " + JSON.stringify (diff));

    model.setParam ("heat", 50);
    assert.deepEqual (sent(), ["torvelSetState {\"v\":{\"heat\":50}}"]);

    action ("voice", "Prism");
    action ("circuit", "C");
    action ("route", "halo");
    action ("stageToggle", "bond");
    assert.deepEqual (sent(), [
        "torvelSetState {\"voice\":\"Prism\"}",
        "torvelSetState {\"circuits\":{\"Prism\":\"C\"}}",
        "torvelSetState {\"routes\":{\"halo\":\"Mid\"}}",
        "torvelSetState {\"off\":[\"bond\"]}"
    ]);

    model.setParam ("heat", 50);
    assert.deepEqual (sent(), [], "an edit that changes nothing sends nothing");

    action ("nextPreset");
    calls.length = 0;
    action ("undo");
    const [[name, diff]] = calls;
    assert.equal (name, "torvelSetState");
    assert.deepEqual (Object.keys (diff), ["v", "voice", "circuits", "routes", "shelf", "off", "preset"],
                      "one undo of a preset load sends every changed key in one diff");
    assert.deepEqual (diff.preset, { kind: "Factory", name: "Midnight Master" });
});

test ("host updates are never echoed and never become undo steps", () =>
{
    const { model, sync, calls } = makeSync();
    sync.hostUpdate ({ v: { heat: 70, trim: 3 }, voice: "Alloy", preset: { kind: "Factory", name: "Open Stage" } });
    sync.hostUpdate ("garbage");
    sync.hostUpdate ({ voice: "Prism" });
    assert.deepEqual (calls, []);
    assert.equal (model.getState().canUndo, false);

    model.setParam ("body", 10);
    assert.deepEqual (calls, [["torvelSetState", { v: { body: 10 } }]], "the next edit diffs against the host's state");
});

test ("a host update during a drag: the page's value goes out again inside the gesture", () =>
{
    const { model, sync, calls } = makeSync();
    model.beginGesture ("heat");
    model.setParam ("heat", 60);
    sync.hostUpdate ({ v: { heat: 47, body: 12 } });
    model.setParam ("heat", 61);
    model.endGesture();

    assert.deepEqual (calls, [
        ["torvelGesture", "begin", "heat"],
        ["torvelSetState", { v: { heat: 60 } }],
        ["torvelSetState", { v: { heat: 61 } }],
        ["torvelSetState", { v: { heat: 61 } }],
        ["torvelGesture", "end", "heat"]
    ]);

    calls.length = 0;
    model.beginGesture ("trim");
    model.endGesture();
    assert.deepEqual (calls, [["torvelGesture", "begin", "trim"], ["torvelGesture", "end", "trim"]]);
});

test ("a preset load asks for its AD/DA part: a user preset's own, otherwise none", () =>
{
    const { sync, calls } = makeSync();
    sync.presetLoaded ("User", "Mine", { v: {}, adda: { adda_drive: 3 } });
    sync.presetLoaded ("User", "Bare", { v: {} });
    sync.presetLoaded ("Factory", "Open Stage", { v: {}, adda: { adda_drive: 3 } });
    assert.deepEqual (calls.map ((c) => JSON.stringify (c)), [
        "[\"torvelPresetAdda\",{\"kind\":\"User\",\"name\":\"Mine\",\"adda\":{\"adda_drive\":3}}]",
        "[\"torvelPresetAdda\",{\"kind\":\"User\",\"name\":\"Bare\",\"adda\":null}]",
        "[\"torvelPresetAdda\",{\"kind\":\"Factory\",\"name\":\"Open Stage\",\"adda\":null}]"
    ]);
});

test ("the grip asks for the larger of the width and the height's width at the plate's aspect", () =>
{
    const cases = [
        [1000, 625, 100, 0, 1100],
        [1000, 625, 0, 100, 1159],
        [1000, 625, -100, -100, 900],
        [1000, 625, 0, 0, 1000],
        [1000, 625, 0, 1, 1001],    // 1000.85 rounds up
        [200, 125, 0, 123, 397],    // 396.5: halves round up
        [200, 125, 0, 122, 395]     // 394.90
    ];

    for (const [w, h, dx, dy, wanted] of cases)
        assert.equal (bridge.gripWidth (w, h, dx, dy), wanted, `${dx},${dy}`);
});
