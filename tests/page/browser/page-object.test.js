"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const { withPage } = require ("../harness/index.js");

test ("outside text in the initialisation data arrives intact and cannot break the script", async () =>
{
    const presets = JSON.stringify ({ "A</script><script>window.broken = 1</script>": { note: "é \u2028 \u2029 \" \\ 💡" } });
    await withPage ({ initialisationData: { torvelPresets: [presets], torvelVersion: ["1.2.0"] } }, async (session) =>
    {
        const seen = await session.page.evaluate (() => [window.__JUCE__.initialisationData, window.broken]);
        assert.deepStrictEqual (seen, [{ torvelPresets: [presets], torvelVersion: ["1.2.0"] }, undefined]);
    });
});

test ("events both ways: listeners in order, removal, parse once, posted JSON text", async () =>
{
    await withPage ({}, async (session) =>
    {
        const seen = await session.page.evaluate (() =>
        {
            const backend = window.__JUCE__.backend;
            const log = [];
            const payloads = [];
            const first = backend.addEventListener ("torvelState", (p) => { log.push ("first " + p.n); payloads.push (p); });
            backend.addEventListener ("torvelState", () => { throw new Error ("second listener fails on purpose"); });
            backend.addEventListener ("torvelState", (p) => { log.push ("third " + p.n); payloads.push (p); });
            backend.addEventListener ("torvelView", (p) => log.push ("view " + p));

            backend.emitByBackend ("torvelState", '{"n": 1}');
            backend.removeEventListener (first);
            backend.removeEventListener (first);
            backend.removeEventListener ("not a token");
            backend.emitByBackend ("torvelState", '{"n": 2}');
            backend.emitByBackend ("torvelView", '"adda"');
            backend.emitByBackend ("nobody", "{}");

            let badText = null;

            try
            {
                backend.emitByBackend ("torvelView", "{not json");
            }
            catch (error)
            {
                badText = error.name;
            }

            backend.emitEvent ("__juce__invoke", { name: "torvelHello", params: [], resultId: 1000001 });
            backend.emitEvent ("torvelCustom", { a: [1, "b"] });
            window.__JUCE__.postMessage ('{"eventId":"raw","payload":3}');
            return { log, samePayload: payloads[0] === payloads[1], badText };
        });

        assert.deepStrictEqual (seen, { log: ["first 1", "third 1", "third 2", "view adda"], samePayload: true, badText: "SyntaxError" });

        const call = await session.nextInvoke ("torvelHello");
        assert.deepStrictEqual ({ ...call, taken: undefined }, { name: "torvelHello", params: [], resultId: 1000001, taken: undefined });
        await session.page.waitForFunction (() => true);
        assert.deepStrictEqual (session.events, [{ eventId: "torvelCustom", payload: { a: [1, "b"] } }, { eventId: "raw", payload: 3 }]);

        // Each failing listener reached the console once; the others still ran.
        assert.deepStrictEqual (session.faults.splice (0).map ((f) => f.includes ("second listener fails on purpose")), [true, true]);

        const completed = session.page.evaluate (() => new Promise ((resolve) =>
            window.__JUCE__.backend.addEventListener ("__juce__complete", resolve)));
        await session.reply (call.resultId);
        assert.deepStrictEqual (await completed, { promiseId: 1000001, result: null });
    });
});

test ("without the backend the page has no page object and still loads cleanly", async () =>
{
    await withPage ({ withoutBackend: true }, async (session) =>
    {
        assert.strictEqual (await session.page.evaluate (() => typeof window.__JUCE__), "undefined");
    });
});
