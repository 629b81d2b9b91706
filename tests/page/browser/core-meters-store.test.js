"use strict";
// Meter intake and the preset store against the stand-in editor.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");

const meterPayload = (inBar, inPeak) => ({
    input: { level: -12.5, bar: inBar, truePeak: inPeak, lufs: -14.2 },
    output: { level: null, bar: null, truePeak: null, lufs: null },
    elop: 0, fet: 0, elopNeedle: 0, fetNeedle: 0, ceiling: 0, gainMatch: 0, latency: 0, rate: 48000, factor: 4
});

test ("meter events: the payload as received, then the bars; readouts notify only when they change", async () =>
{
    await withPage ({}, async (session) =>
    {
        await session.page.evaluate (() =>
        {
            window.__heard = [];
            window.addEventListener ("torvel-meters", (e) => window.__heard.push (["meters", e.detail]));
            window.addEventListener ("torvel-bars", (e) => window.__heard.push (["bars", e.detail]));
            window.__snaps = [];
            window.TorvelAudition.subscribe ((s) => window.__snaps.push (s.meters.input.truePeak));
        });

        await session.emit ("torvelMeters", meterPayload (-3, -1.23));
        await session.emit ("torvelMeters", meterPayload (-3, -1.24));
        await session.emit ("torvelMeters", meterPayload (-2, -1.26));

        const seen = await session.page.evaluate (() => ({
            heard: window.__heard, snaps: window.__snaps, latest: window.TorvelAudition.latest,
            state: window.TorvelAudition.state.meters
        }));

        assert.deepEqual (seen.heard.map ((h) => h[0]), ["meters", "bars", "meters", "bars", "meters", "bars"]);
        assert.deepEqual (seen.heard[0][1], meterPayload (-3, -1.23));
        assert.deepEqual (seen.heard[5][1], { input: { bar: -2, hold: -1.26 }, output: { bar: -Infinity, hold: -Infinity } });
        assert.deepEqual (seen.snaps, [-Infinity, -1.23, -1.26]);
        assert.deepEqual (seen.latest, meterPayload (-2, -1.26));
        assert.deepEqual (seen.state.input, { level: -2, truePeak: -1.26, lufs: -14.2 });

        await session.page.evaluate (() => window.TorvelAudition.clearPeaks ("input"));
        const clear = await session.nextInvoke ("torvelClearPeak");
        assert.deepEqual (clear.params, ["input"]);
        assert.deepEqual (await session.page.evaluate (() => window.__snaps.slice (3)), [-Infinity]);

        await session.page.evaluate (() => window.Torvel.action ("clearPeak"));
        assert.deepEqual ((await session.nextInvoke ("torvelClearPeak")).params, ["both"]);
        await session.page.waitForFunction (() => document.getElementById ("status").textContent === "Peak hold cleared");
    });
});

test ("the store sends exact patches and reports whether the editor stored them", async () =>
{
    const stored = JSON.stringify ({ Keep: { v: { heat: 1 } }, Gone: { v: {} }, ["L".repeat (55)]: { v: {} } });
    const initialisationData = { torvelPresets: [stored], torvelVersion: ["1.2.0"] };
    const replies = { torvelPresets: (params) => (params[0].includes ("Refuse") ? undefined : "{\"stored\":true}") };

    await withPage ({ initialisationData, replies }, async (session) =>
    {
        const results = await session.page.evaluate (async () =>
        {
            const key = "quillon.torvel.presets.v1";
            const users = JSON.parse (window.TorvelStore.get (key));
            delete users.Gone;
            delete users["L".repeat (55)];
            users.Added = { v: { heat: 2 } };
            const first = await window.TorvelStore.set (key, JSON.stringify (users));
            users.Refuse = {};
            const second = await window.TorvelStore.set (key, JSON.stringify (users));
            return [first, second];
        });

        assert.deepEqual (results, ["stored", "refused"]);
        const patches = session.invokes.filter ((c) => c.name === "torvelPresets").map ((c) => c.params[0]);
        assert.deepEqual (patches, [
            "{\"put\":{\"Added\":{\"v\":{\"heat\":2}}},\"del\":[\"Gone\"]}",
            "{\"put\":{\"Refuse\":{}},\"del\":[]}"
        ]);
    });
});
