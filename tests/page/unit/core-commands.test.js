"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const core = loadPageModule ("core");

function makePage ()
{
    const events = [];
    const hook = (name) => (...args) => events.push ([name, ...args]);
    const model = core.createPageModel ({ announce: hook ("announce"), open: hook ("open"), clearPeaks: hook ("clearPeaks") }, "{}");
    return { model, action: core.createCommands (model), events };
}

test ("choice commands step through their lists without a payload and refuse unknown values", () =>
{
    const { model, action } = makePage();
    const walk = (name, payload, read) => [1, 2, 3].map (() => (action (name, payload), read (model.state())));

    assert.deepEqual (walk ("voice", undefined, (s) => s.voice), ["Alloy", "Prism", "Ember"]);
    assert.deepEqual (walk ("route", "foundation", (s) => s.routes.foundation), ["Mid", "Stereo", "Mid"]);
    assert.deepEqual (walk ("band", undefined, (s) => s.band), ["Low mid", "High mid", "Low mid"]);
    action ("voice", "Prism");
    assert.deepEqual (walk ("circuit", undefined, (s) => s.circuits.Prism), ["B", "C", "D"]);
    assert.deepEqual (walk ("gainmatch", undefined, (s) => s.gainmatch), [false, true, false]);

    const before = model.history().past;
    const refused = [
        ["voice", "ember"], ["circuit", "E"], ["band", "Mid"], ["route", "bond"], ["route", { id: "foundation", value: "Side" }],
        ["route", { id: "toString" }], ["move", { id: "body", to: 7 }], ["move", { id: "body", to: 1.5 }],
        ["move", { id: "nope", to: 0 }], ["stage", "input"], ["stageToggle", "heat"], ["resetParam", "preamp"],
        ["editParam", "constructor"], ["hasOwnProperty", undefined], [42, undefined]
    ];

    for (const [name, payload] of refused)
        assert.equal (action (name, payload), false, `${name} ${JSON.stringify (payload)}`);

    assert.equal (model.history().past, before);
    assert.equal (action ("route", { id: "halo", value: "Side" }), true);
    assert.equal (model.state().routes.halo, "Side");
    assert.equal (action ("bypass", true), true);
    assert.equal (action ("bypass", true), true);
    assert.equal (model.state().bypass, true);
});

test ("chain edits keep off in stage order and announce", () =>
{
    const { model, action, events } = makePage();
    action ("stageToggle", "silk");
    action ("stageToggle", "body");
    assert.deepEqual (model.state().off, ["body", "silk"]);
    action ("stageToggle", "silk");
    assert.deepEqual (model.state().off, ["body"]);

    assert.equal (action ("move", { id: "preamp", to: 0 }), true);
    assert.deepEqual (model.state().chain, ["preamp", "body", "bond", "foundation", "spread", "halo", "silk"]);
    assert.equal (action ("move", { id: "preamp", to: 0 }), true, "a move to where it is does nothing");
    assert.equal (model.history().past, 4);

    assert.deepEqual (events.filter ((e) => e[0] === "announce").map ((e) => e[1]),
                      ["Silk bypassed", "Body bypassed", "Silk enabled", "Preamp moved to position 1"]);
});

test ("dialog commands reach the views; reset, delete and clearPeak", () =>
{
    const { model, action, events } = makePage();
    model.setParam ("trim", 6);
    assert.equal (action ("resetParam", "trim"), true);
    assert.equal (model.state().v.trim, -1.5);

    for (const name of ["save", "settings", "help", "input", "presets", "delete"])
        assert.equal (action (name), true, name);

    action ("stage", "halo");
    action ("editParam", "heat");
    action ("clearPeak");

    assert.deepEqual (events, [
        ["open", "save"], ["open", "settings"], ["open", "help"], ["open", "input"], ["open", "presets"],
        ["open", "stage", "halo"], ["open", "editParam", "heat"],
        ["clearPeaks", "both"], ["announce", "Peak hold cleared"]
    ], "delete opens nothing while the current preset is a factory one");
});
