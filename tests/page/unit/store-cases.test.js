"use strict";
// The user preset files the editor's store is tested with too (tests/support/preset-store-cases.json):
// the page lists nothing of exactly the files the store will not write over, lists the presets of
// the others, and a save sends the new preset alone, so every record the file held is left to the
// store to copy as it came.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");
const { cases } = require ("../../support/preset-store-cases.json");

const native = loadPageModule ("native");
const core = loadPageModule ("core");

test ("the page reads every preset file of the store's table as the store reads it", async () =>
{
    for (const entry of cases)
    {
        const patches = [];
        const call = (name, text) => { patches.push (JSON.parse (text)); return Promise.resolve ("{}"); };
        const store = native.createPresetStore (call, true, entry.file);
        const model = core.createPageModel ({}, store.get (native.STORE_KEY));

        assert.equal (native.readStoreText (entry.file) !== null, entry.listed !== null, entry.name + ": read");
        assert.deepEqual (Array.from (model.book.users.keys()), entry.listed || [], entry.name + ": listed");

        const presets = core.createUserPresets (model, (text) => store.set (native.STORE_KEY, text));
        assert.equal (await presets.save ("New").notice, null, entry.name);
        assert.deepEqual (patches.map ((patch) => [Object.keys (patch.put), patch.del]), [[["New"], []]], entry.name + ": sent");
    }
});
