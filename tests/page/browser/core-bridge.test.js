"use strict";
// The page sync against the stand-in editor: Hello, diffs, host updates and gesture mirroring.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { hostState, helloWith } = require ("../harness/host-fixture.js");

const hello = helloWith ("adda");

// A stand-in AD/DA screen that notes what the page state was when it was restored; later
// assignments of the real screen are ignored so the probe stays in place.
async function addaProbe (page)
{
    await page.addInitScript (() =>
    {
        window.__addaRestores = [];
        const probe = Object.freeze ({
            restore (values, view)
            {
                const s = window.Torvel.getState();
                window.__addaRestores.push ({ values, view, heat: s.v.heat, preset: s.preset.name });
            }
        });
        Object.defineProperty (window, "TorvelAdda", { get: () => probe, set: () => {}, configurable: true });
    });
}

const sentText = (call) => JSON.stringify (call.params);

test ("Hello: factory list, then the host state, then the AD/DA screen; events after it", async () =>
{
    await withPage ({ replies: { torvelHello: () => hello }, beforeLoad: addaProbe }, async (session) =>
    {
        const call = await session.nextInvoke ("torvelHello");
        assert.equal (call.resultId, 1000001);
        await session.page.waitForFunction (() => window.__addaRestores.length === 1);

        const seen = await session.page.evaluate (() => ({ restores: window.__addaRestores, state: window.Torvel.getState() }));
        assert.deepEqual (seen.restores, [{ values: { adda: 1, adda_drive: 3 }, view: "adda", heat: 70, preset: "Bright Bus" }]);
        assert.equal (seen.state.dirty, false);
        assert.equal (seen.state.canUndo, false);
        assert.deepEqual (seen.state.chain, hostState.chain);

        await session.emit ("torvelAdda", { adda: 0 });
        await session.emit ("torvelView", "main");
        const restores = await session.page.evaluate (() => window.__addaRestores.slice (1).map ((r) => [r.values, r.view === undefined ? "no view" : r.view]));
        assert.deepEqual (restores, [[{ adda: 0 }, "no view"], [null, "main"]]);
        assert.equal (session.invokes.filter ((c) => c.name === "torvelSetState").length, 0, "the Hello state is not echoed");
    });
});

test ("page edits go out as exact diffs; host updates are neither echoed nor undo steps", async () =>
{
    await withPage ({ replies: { torvelHello: () => hello } }, async (session) =>
    {
        await session.nextInvoke ("torvelHello");
        await session.page.waitForFunction (() => window.Torvel.getState().preset.name === "Bright Bus");

        await session.page.evaluate (() =>
        {
            window.Torvel.setParam ("heat", 71.25);
            window.Torvel.action ("circuit", "D");
            window.Torvel.action ("voice", "Ember");
            window.Torvel.action ("move", { id: "preamp", to: 6 });
        });

        const texts = [];

        for (let i = 0; i < 4; ++i)
            texts.push (sentText (await session.nextInvoke ("torvelSetState")));

        assert.deepEqual (texts, [
            "[{\"v\":{\"heat\":71.3}}]",
            "[{\"circuits\":{\"Alloy\":\"D\"}}]",
            "[{\"voice\":\"Ember\"}]",
            "[{\"chain\":[\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\",\"preamp\"]}]"
        ]);

        await session.page.evaluate (() => { window.Torvel.action ("undo"); window.Torvel.action ("undo"); window.Torvel.action ("undo"); });
        await session.nextInvoke ("torvelSetState");
        await session.nextInvoke ("torvelSetState");
        assert.equal (sentText (await session.nextInvoke ("torvelSetState")), "[{\"circuits\":{\"Alloy\":\"B\"}}]");

        await session.page.evaluate (() => window.Torvel.action ("nextPreset"));
        const load = await session.nextInvoke ("torvelSetState");
        const presetAdda = await session.nextInvoke ("torvelPresetAdda");
        assert.ok (load.resultId < presetAdda.resultId, "the state goes out before the AD/DA part is asked for");
        assert.equal (sentText (presetAdda), "[{\"kind\":\"Factory\",\"name\":\"Warm Start\",\"adda\":null}]");
        await session.page.evaluate (() => window.Torvel.action ("undo"));
        assert.equal (sentText (await session.nextInvoke ("torvelSetState")),
                      "[{\"v\":{\"input\":-1,\"heat\":71.3,\"body\":10,\"foundation\":20,\"silk\":30,\"halo\":40,\"bond\":50,\"spread\":60,\"blend\":90,\"trim\":0},"
                      + "\"voice\":\"Alloy\",\"circuits\":{\"Alloy\":\"B\"},\"routes\":{\"foundation\":\"Mid\",\"halo\":\"Side\"},\"band\":\"Low mid\","
                      + "\"chain\":[\"preamp\",\"body\",\"bond\",\"foundation\",\"spread\",\"halo\",\"silk\"],\"off\":[\"halo\"],"
                      + "\"preset\":{\"kind\":\"Factory\",\"name\":\"Bright Bus\"}}]",
                      "one undo of several keys is one diff, in the page state object's key order");

        const before = session.invokes.length;
        await session.emit ("torvelState", Object.assign ({}, hostState, { v: Object.assign ({}, hostState.v, { trim: 4 }) }));
        const after = await session.page.evaluate (() => { const s = window.Torvel.getState(); return [s.v.trim, s.canUndo, s.canRedo]; });
        assert.deepEqual (after, [4, false, false]);
        await session.page.evaluate (() => window.Torvel.setParam ("body", 11));
        assert.equal (sentText (await session.nextInvoke ("torvelSetState")), "[{\"v\":{\"body\":11}}]");
        assert.deepEqual (session.invokes.slice (before).map ((c) => c.name), ["torvelSetState"]);
    });
});

test ("gestures are mirrored; a host value during a drag is answered with the page's value inside the gesture", async () =>
{
    await withPage ({ replies: { torvelHello: () => null } }, async (session) =>
    {
        await session.nextInvoke ("torvelHello");
        await session.page.evaluate (() => { window.Torvel.beginGesture ("heat"); window.Torvel.setParam ("heat", 60); });
        await session.emit ("torvelState", Object.assign ({}, hostState, { v: Object.assign ({}, hostState.v, { heat: 47 }) }));
        await session.page.evaluate (() => window.Torvel.endGesture());
        await session.page.evaluate (() => window.Torvel.action ("undo"));
        await session.nextInvoke ("torvelSetState");
        await session.nextInvoke ("torvelSetState");
        await session.nextInvoke ("torvelSetState");

        const calls = session.invokes.filter ((c) => c.name !== "torvelHello").map (sentText);
        assert.deepEqual (calls, [
            "[\"begin\",\"heat\"]",
            "[{\"v\":{\"heat\":60}}]",
            "[{\"v\":{\"heat\":60}}]",
            "[\"end\",\"heat\"]",
            "[{\"v\":{\"heat\":46}}]"
        ], "undo of the drag reverts heat only: the host's other values stay");
        assert.equal (await session.page.evaluate (() => window.Torvel.getState().v.body), 10);
    });
});
