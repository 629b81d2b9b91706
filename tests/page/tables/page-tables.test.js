"use strict";
// The page keeps its own copies of the processor's tables (the ten knobs, the
// choice lists, the page state object's keys, the factory presets it shows
// before the processor's list arrives). This compares them with the tables
// the native side actually builds, written by torvel_native_tables to the
// file TORVEL_NATIVE_TABLES names.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("node:fs");
const { loadPageModule } = require ("../unit/module-loader.js");

const core = loadPageModule ("core");
const bridge = loadPageModule ("bridge");

const tablesFile = process.env.TORVEL_NATIVE_TABLES;
assert.ok (tablesFile, "TORVEL_NATIVE_TABLES must name the file torvel_native_tables wrote");
const native = JSON.parse (fs.readFileSync (tablesFile, "utf8"));
const parameter = new Map (native.parameters.map ((p) => [p.id, p]));

// What the page keeps of a page state object: everything but the preset reference.
function withoutPreset (state)
{
    const copy = { ...state };
    delete copy.preset;
    return copy;
}

test ("the ten knobs: ids and order, names, units, ranges and the tenth step", () =>
{
    assert.deepEqual (core.params.map ((p) => p.id), native.continuousIds);

    for (const knob of core.params)
    {
        const p = parameter.get (knob.id);
        assert.equal (knob.label, p.name, knob.id);
        assert.equal (knob.unit, p.unit, knob.id);
        assert.equal (knob.min, p.min, knob.id);
        assert.equal (knob.max, p.max, knob.id);
        assert.ok (Math.abs (p.step - 0.1) < 1e-6, `${knob.id} steps by ${p.step}, the page's value rule by 0.1`);
        assert.equal (core.bounded (knob.id, knob.initial), knob.initial, `${knob.id}'s initial value is not a value of its range`);
    }
});

test ("choice lists: voices, circuits, band, quality, routes and stages", () =>
{
    assert.deepEqual (core.voices, parameter.get ("voice").choices);
    for (const id of ["circuit_ember", "circuit_alloy", "circuit_prism"])
        assert.deepEqual (core.circuitLetters, parameter.get (id).choices, id);
    assert.deepEqual (core.bands, parameter.get ("band").choices);
    assert.deepEqual (core.qualities, native.qualityNames);
    assert.equal (core.qualities.length, parameter.get ("quality").choices.length);

    for (const [stage, options] of Object.entries (core.routeOptions))
        assert.deepEqual (options, parameter.get ("route_" + stage).choices, stage);

    assert.deepEqual (core.stageIds, native.stageNames);
    for (const stage of core.stageIds)
        assert.equal (core.chainLabels[stage] + " in", parameter.get ("on_" + stage).name, stage);
});

test ("the page state object: the page sends back exactly the keys, order and values it was given", () =>
{
    const state = native.pageState;
    assert.equal (JSON.stringify (bridge.strip (state)), JSON.stringify (state));
    assert.deepEqual (core.normalized (state), withoutPreset (state));

    const switches = Object.keys (state).filter ((key) => typeof state[key] === "boolean");
    assert.deepEqual ([...core.switchKeys].sort(), switches.sort());
});

test ("the 25 factory presets arrive whole: no value clamped, rounded or replaced", () =>
{
    assert.equal (native.factory.length, 25);

    for (const entry of native.factory)
    {
        assert.equal (JSON.stringify (bridge.strip (entry.state)), JSON.stringify (entry.state), entry.name);
        assert.deepEqual (core.normalized (entry.state), withoutPreset (entry.state), entry.name);
    }

    const book = core.createPresetBook();
    assert.equal (book.setFactory (native.factory), true);
    assert.deepEqual ([...book.factory.keys()], native.factory.map ((entry) => entry.name));
});

test ("the four built-in presets are the processor's first four after Warm Start", () =>
{
    // The built-ins show only until the processor's list arrives; they keep the
    // trim values of their own table, and every other value is the processor's.
    const book = core.createPresetBook();
    const builtIns = [...book.factory.entries()];
    assert.deepEqual (builtIns.map (([name]) => name), native.factory.slice (1, 5).map ((entry) => entry.name));

    for (const [name, state] of builtIns)
    {
        const expected = core.normalized (native.factory.find ((entry) => entry.name === name).state);
        expected.v.trim = state.v.trim;
        assert.deepEqual (state, expected, name);
    }
});

test ("what a preset load leaves alone: the AD/DA part and the session keys", () =>
{
    const excluded = new Set (native.presetExcludedIds);
    const addaIds = Object.keys (native.adda);
    assert.deepEqual (Object.keys (core.normalized ({ adda: native.adda }).adda), addaIds.filter ((id) => ! excluded.has (id)));

    const sessionKeys = native.presetExcludedIds.flatMap ((id) => native.pageKeysOfExcludedIds[id]);
    assert.deepEqual ([...core.sessionKeys].sort(), sessionKeys.sort());
});
