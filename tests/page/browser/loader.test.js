"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const path = require ("path");
const { withPage } = require ("../harness/index.js");
const { pageDocument } = require ("../harness/page-source.js");

const modulesDir = path.join (__dirname, "fixtures", "loader-modules");

// Blocks the loader must leave alone: other text blocks, and a data block
// whose id looks like a module's.
const inertBlocks = '<script type="text/plain" id="notes">window.runLog.push ({ name: "notes" });</script>\n'
                  + '<script type="text/plain" id="x-code-extra">window.runLog.push ({ name: "x-code-extra" });</script>\n'
                  + '<script type="application/json" id="code-data">{"name": "code-data"}</script>\n';

function documentWithInertBlocks()
{
    const text = pageDocument ({ modulesDir }).toString ("utf8");
    const loaderAt = text.lastIndexOf ("<script>\n");
    return Buffer.from (text.slice (0, loaderAt) + inertBlocks + text.slice (loaderAt), "utf8");
}

test ("the loader runs the nine modules once, in order, each in its own scope", async () =>
{
    await withPage ({ document: documentWithInertBlocks() }, async (session) =>
    {
        const log = await session.page.evaluate (() => window.runLog);

        assert.deepStrictEqual (log, [
            { name: "canvasfilter", strict: false, pageObject: "1.2.0" },
            { name: "native-10", strict: true },
            { name: "native-20", strict: true },
            { name: "core", strict: true, topLevel: "string" },
            { name: "meters", strict: true, topLevel: "undefined" },
            { name: "knobs", strict: true },
            { name: "skin", strict: true },
            { name: "bridge", strict: true },
            { name: "adda", strict: true },
            { name: "fx", strict: true }
        ]);

        // The throwing module stopped only itself, and said so.
        assert.deepStrictEqual (session.faults.splice (0), ["uncaught: knobs fails on purpose"]);

        // The text blocks stay, and nothing the loader appended is left.
        const scripts = await session.page.evaluate (() =>
            Array.from (document.scripts, (s) => (s.type || "classic") + "#" + s.id));
        assert.strictEqual (scripts.filter ((s) => s.startsWith ("text/plain#code-")).length, 9);
        assert.strictEqual (scripts.filter ((s) => s.startsWith ("classic")).length, 1);

        await session.page.evaluate (() =>
        {
            window.dispatchEvent (new Event ("DOMContentLoaded"));
            document.dispatchEvent (new Event ("DOMContentLoaded", { bubbles: true }));
        });
        assert.strictEqual ((await session.page.evaluate (() => window.runLog.length)), log.length);
    });
});
