"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const native = loadPageModule ("native");

// A stand-in page object that records what the page emits and lets a test reply.
function fakeJuce (initialisationData)
{
    const listeners = new Map();
    const sent = [];
    return {
        sent,
        initialisationData,
        backend: {
            addEventListener: (id, fn) => listeners.set (id, [...(listeners.get (id) || []), fn]),
            emitEvent: (id, payload) => sent.push ({ id, payload: JSON.parse (JSON.stringify (payload)) })
        },
        reply: (promiseId, result) => (listeners.get ("__juce__complete") || []).forEach ((fn) => fn ({ promiseId, result }))
    };
}

test ("calls carry ids from 1,000,001 and each reply settles only its own call", async () =>
{
    const juce = fakeJuce();
    const layer = native.createCallLayer (juce);
    const first = layer.call ("torvelHello");
    const second = layer.call ("torvelGesture", "begin", "heat");

    assert.deepEqual (juce.sent, [
        { id: "__juce__invoke", payload: { name: "torvelHello", params: [], resultId: 1000001 } },
        { id: "__juce__invoke", payload: { name: "torvelGesture", params: ["begin", "heat"], resultId: 1000002 } }
    ]);

    const settled = [];
    first.then ((r) => settled.push (["first", r]));
    second.then ((r) => settled.push (["second", r]));

    juce.reply (1000002, 7);
    juce.reply (1000002, 8);
    juce.reply (999, 9);
    await new Promise (setImmediate);
    assert.deepEqual (settled, [["second", 7]]);

    juce.reply (1000001, null);
    await new Promise (setImmediate);
    assert.deepEqual (settled, [["second", 7], ["first", null]]);
    assert.equal (layer.available, true);
});

test ("without a backend calls resolve at once, use no id and send nothing", async () =>
{
    const layer = native.createCallLayer ({ initialisationData: { torvelVersion: ["1.2.0"] } });
    assert.equal (layer.available, false);
    assert.equal (await layer.call ("torvelHello"), undefined);
    assert.equal (layer.init ("torvelVersion"), "1.2.0");
    assert.equal (native.createCallLayer (undefined).available, false);

    const juce = fakeJuce();
    native.createCallLayer (juce).call ("torvelHello");
    assert.equal (juce.sent[0].payload.resultId, native.FIRST_CALL_ID);
});

test ("a call the backend could not send rejects at once instead of waiting for ever", async () =>
{
    const juce = fakeJuce();
    const layer = native.createCallLayer (juce);
    juce.backend.emitEvent = () => { throw new TypeError ("cyclic"); };
    await assert.rejects (layer.call ("torvelSetState", {}), TypeError);
});

test ("initialisation data: an array gives its first element, a bare value itself, nothing when absent", () =>
{
    const layer = native.createCallLayer (fakeJuce ({ a: ["first", "second"], b: "bare", c: [] }));
    assert.equal (layer.init ("a"), "first");
    assert.equal (layer.init ("b"), "bare");
    assert.equal (layer.init ("c"), undefined);
    assert.equal (layer.init ("missing"), undefined);
    assert.equal (layer.init ("toString"), undefined);
});

// A store over a recording call whose reply the test chooses.
function makeStore (initial, reply)
{
    const calls = [];
    const call = (name, text) => { calls.push ([name, text]); return Promise.resolve (reply); };
    return { store: native.createPresetStore (call, true, initial), calls };
}

test ("the store answers only its key and starts from the initialisation datum", async () =>
{
    const cases = [[undefined, "{}"], ["", "{}"], [null, "{}"], ["{\"A\":{}}", "{\"A\":{}}"], [{ A: {} }, "{\"A\":{}}"]];

    for (const [datum, text] of cases)
        assert.equal (makeStore (datum).store.get (native.STORE_KEY), text, String (datum));

    const { store, calls } = makeStore ("{}");
    assert.equal (store.get ("other"), null);
    assert.equal (await store.set ("other", "{\"A\":{}}"), "refused");
    assert.equal (store.get (native.STORE_KEY), "{}");
    assert.deepEqual (calls, []);
});

test ("set sends put and del as exact JSON text, and nothing when the presets are the same", async () =>
{
    const key = "quillon.torvel.presets.v1";
    const start = JSON.stringify ({ A: { v: { heat: 1 }, chain: ["x", "y"] }, B: { voice: "Alloy" } });
    const cases = [
        ["same text", start, null],
        ["same presets, other order", JSON.stringify ({ B: { voice: "Alloy" }, A: { chain: ["x", "y"], v: { heat: 1 } } }), null],
        ["one added", JSON.stringify ({ A: { v: { heat: 1 }, chain: ["x", "y"] }, B: { voice: "Alloy" }, C: { bypass: true } }),
            "{\"put\":{\"C\":{\"bypass\":true}},\"del\":[]}"],
        ["one removed", JSON.stringify ({ A: { v: { heat: 1 }, chain: ["x", "y"] } }), "{\"put\":{},\"del\":[\"B\"]}"],
        ["one changed", JSON.stringify ({ A: { v: { heat: 2 }, chain: ["x", "y"] }, B: { voice: "Alloy" } }),
            "{\"put\":{\"A\":{\"v\":{\"heat\":2},\"chain\":[\"x\",\"y\"]}},\"del\":[]}"],
        ["not an object: everything deleted", "[1]", "{\"put\":{},\"del\":[\"A\",\"B\"]}"]
    ];

    for (const [name, text, patch] of cases)
    {
        const { store, calls } = makeStore (start, "stored");
        assert.equal (await store.set (key, text), "stored", name);
        assert.deepEqual (calls, patch === null ? [] : [["torvelPresets", patch]], name);
        assert.equal (store.get (key), text, name);
    }
});

test ("store text that is no object counts as empty; names the page never showed are never deleted", async () =>
{
    for (const start of ["null", "[\"A\"]", "\"A\"", "{broken"])
    {
        const { store, calls } = makeStore (start, "stored");
        await store.set ("quillon.torvel.presets.v1", "{\"A\":{}}");
        assert.deepEqual (calls, [["torvelPresets", "{\"put\":{\"A\":{}},\"del\":[]}"]], start);
    }

    const long = "n".repeat (55);
    const { store, calls } = makeStore (JSON.stringify ({ [long]: {}, Keep: {} }), "stored");
    await store.set ("quillon.torvel.presets.v1", "{}");
    assert.deepEqual (calls, [["torvelPresets", "{\"put\":{},\"del\":[\"Keep\"]}"]]);
});

test ("set tells whether the editor stored the patch, and why it did not", async () =>
{
    const next = "{\"A\":{}}";
    const replies = [
        ["{\"A\":{}}", "stored"],
        [{ error: "unreadable" }, "unreadable"],
        [{ error: "tooLarge" }, "tooLarge"],
        [{ error: "writeFailed" }, "writeFailed"],
        [null, "refused"],
        [undefined, "refused"],
        [{ error: "other" }, "refused"],
        [["unreadable"], "refused"]
    ];

    for (const [reply, outcome] of replies)
        assert.equal (await makeStore ("{}", reply).store.set ("quillon.torvel.presets.v1", next), outcome, JSON.stringify (reply));

    const offline = native.createPresetStore (native.createCallLayer (undefined).call, false, undefined);
    assert.equal (await offline.set ("quillon.torvel.presets.v1", next), "refused");
    assert.equal (offline.get ("quillon.torvel.presets.v1"), next, "the store keeps working in memory");
});

test ("what the editor holds for the session is not sent again; what it refused outright goes again until answered", async () =>
{
    const key = "quillon.torvel.presets.v1";
    const replies = [];
    const calls = [];
    const call = (name, text) => { calls.push (JSON.parse (text)); return Promise.resolve (replies.shift()); };
    const store = native.createPresetStore (call, true, JSON.stringify ({ Old: {}, Gone: {} }));

    // The editor keeps what its file could not take and stores it with the first patch the file
    // takes; a void reply (nothing kept) leaves the patch to go again.
    replies.push ({ error: "unreadable" }, null, { error: "writeFailed" }, "{}");
    assert.equal (await store.set (key, JSON.stringify ({ Old: {}, A: {} })), "unreadable");
    assert.equal (await store.set (key, JSON.stringify ({ Old: {}, A: {}, B: {} })), "refused");
    assert.equal (await store.set (key, JSON.stringify ({ Old: {}, B: {}, C: {} })), "writeFailed");
    assert.equal (await store.set (key, JSON.stringify ({ Old: {}, B: {}, C: {}, D: {} })), "stored");
    assert.deepEqual (calls, [
        { put: { A: {} }, del: ["Gone"] },
        { put: { B: {} }, del: [] },
        { put: { B: {}, C: {} }, del: ["A"] },
        { put: { D: {} }, del: [] }
    ]);
});

test ("a page loaded afresh starts from the file with what the editor holds laid over it", async () =>
{
    const key = "quillon.torvel.presets.v1";
    const held = { put: { "Sess A": { v: { heat: 1 } }, Old: { v: { heat: 2 } } }, del: ["Gone", 7], error: "unreadable" };
    const calls = [];
    const call = (name, text) => { calls.push (JSON.parse (text)); return Promise.resolve ({ error: "unreadable" }); };

    const cases = [
        ["a broken file", "{\"Old\":{},\"Half", "{\"Sess A\":{\"v\":{\"heat\":1}},\"Old\":{\"v\":{\"heat\":2}}}"],
        ["a mended file", "{\"Old\":{},\"Gone\":{},\"Mine\":{}}", "{\"Old\":{\"v\":{\"heat\":2}},\"Mine\":{},\"Sess A\":{\"v\":{\"heat\":1}}}"]
    ];

    // The editor hands the datum as JSON text.
    for (const [name, file, text] of cases)
    {
        const store = native.createPresetStore (call, true, file, JSON.stringify (held));
        assert.equal (store.get (key), text, name);
        assert.deepEqual (store.held(), { names: ["Sess A", "Old"], cause: "unreadable" }, name);
    }

    // Deleting a held preset is sent: the editor lets go of it too. Nothing held is sent again.
    const store = native.createPresetStore (call, true, "{}", held);
    await store.set (key, JSON.stringify ({ Old: { v: { heat: 2 } }, New: {} }));
    assert.deepEqual (calls, [{ put: { New: {} }, del: ["Sess A"] }]);

    for (const nothing of [undefined, {}, "{}", { put: {}, del: [] }, "text", "{\"put\":", []])
    {
        const plain = native.createPresetStore (call, true, "{\"A\":{}}", nothing);
        assert.equal (plain.get (key), "{\"A\":{}}", JSON.stringify (nothing));
        assert.equal (plain.held(), null, JSON.stringify (nothing));
    }
});

test ("U+0000 in the file reads as U+FFFD, in names and values; other text stays as it is", async () =>
{
    const key = "quillon.torvel.presets.v1";
    const calls = [];
    const call = (name, text) => { calls.push (text); return Promise.resolve ("{}"); };
    const file = "{\"nul\\u0000name\":{\"note\":\"a\\u0000b\"},\"slash\\\\u0000\":{}}";
    const store = native.createPresetStore (call, true, file);

    assert.deepEqual (JSON.parse (store.get (key)), { "nul\uFFFDname": { note: "a\uFFFDb" }, "slash\\u0000": {} });
    await store.set (key, JSON.stringify (Object.assign (JSON.parse (store.get (key)), { Later: {} })));
    assert.deepEqual (calls, ["{\"put\":{\"Later\":{}},\"del\":[]}"]);

    for (const text of ["{\"slash\\\\u0000\":{}}", "[\"\\u0000\"]", "{\"broken\\u0000"])
        assert.equal (native.readableStoreText (text), text);
});

test ("a stored reply that overtook a later write's does not move what the editor is known to hold", async () =>
{
    const key = "quillon.torvel.presets.v1";
    const answers = [];
    const calls = [];
    const call = (name, text) => { calls.push (JSON.parse (text)); return new Promise ((resolve) => answers.push (resolve)); };
    const store = native.createPresetStore (call, true, "{}");

    const first = store.set (key, JSON.stringify ({ A: {} }));
    const second = store.set (key, JSON.stringify ({ A: {}, B: {} }));
    answers[1] ("{}");
    answers[0] ("{}");
    assert.deepEqual ([await first, await second], ["stored", "stored"]);

    store.set (key, JSON.stringify ({ A: {}, B: {}, C: {} }));
    assert.deepEqual (calls.at (-1), { put: { C: {} }, del: [] });
});
