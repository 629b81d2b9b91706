// What the faceplate costs, measured by hand (not a test): the document's size, the time from
// the editor's window opening to #skin-root[data-ready] in the real web view, and one full
// faceplate redraw at 1586 × 992 during a simulated heat drag, in Chromium and in WebKitGTK
// (software rendering, loaded as the web view helper loads it), side by side in one run.
//
//   ./scripts/build && tests/support/under_xvfb.sh --screen 2560x1600x24 node bench/page/faceplate-cost.js [FRAMES]
//
// A redraw is timed in the page from an animation frame callback that runs before the
// faceplate's own to one that runs after it and reads one pixel back, so the canvas has really
// drawn; the median and the 90th percentile of FRAMES frames (default 240) are printed.
"use strict";

const fs = require ("fs");
const path = require ("path");
const { execFileSync } = require ("child_process");
const { withPage } = require ("../../tests/page/harness/index.js");
const { withWebKitPage } = require ("../../tests/page/harness/webkit.js");
const { artDir, readTable } = require ("../../plugin/page/tools/art-blocks.js");

// Chromium filters by itself; its canvas filter, though, costs a layer per filtered draw, so
// it is also timed with the emulation the page installs where an engine has none.
const engines = [
    { name: "chromium", withPage },
    { name: "chromium, emulated filter", withPage: (options, body) => withPage (Object.assign ({
          beforeLoad: (page) => page.addInitScript (() => { window.TORVEL_FORCE_CANVAS_FILTER = true; }) }, options), body) },
    { name: "webkit", withPage: withWebKitPage }
];

const root = path.resolve (__dirname, "../..");
const documentFile = process.env.TORVEL_PAGE_DOCUMENT || path.join (root, "build/plugin/page/TORVELplugin.html");
const editorProbe = path.join (root, "build/tests/webview-x11/torvel_faceplate_in_editor");
const frames = Number (process.argv[2] || 240);
const viewport = { width: 1586, height: 992 };

// The document's bytes, and how many of them are the art's pictures as base64 (the meter art
// carries the 36 LED segments a second time), the AD/DA screen's meter face and needle included.
function documentSize ()
{
    const table = readTable (artDir);
    const files = table.layers.map ((l) => path.join (artDir, "layers", l.id + ".png")).concat ([path.join (artDir, table.knobRendering.atlas.file)],
                      Object.values (table.pluginArt).map ((picture) => path.join (artDir, picture.file)));
    const base64 = (file) => Math.ceil (fs.statSync (file).size / 3) * 4;
    const segments = table.layers.filter ((l) => l.role === "meterLED").map ((l) => path.join (artDir, "layers", l.id + ".png"));
    return { bytes: fs.statSync (documentFile).size, pictures: files.concat (segments).reduce ((sum, file) => sum + base64 (file), 0) };
}

// In the page: a heat drag of n frames, each one setParam; milliseconds per frame.
async function heatDrag (n)
{
    const plate = document.getElementById ("plateCanvas").getContext ("2d");
    const times = [];

    for (let i = 0; i < n; ++i)
    {
        await new Promise ((resolve) =>
        {
            let start = 0;
            requestAnimationFrame (() => { start = performance.now(); });
            window.Torvel.setParam ("heat", 20 + (i % 61));
            requestAnimationFrame (() => { plate.getImageData (0, 0, 1, 1); times.push (performance.now() - start); resolve(); });
        });
    }

    times.sort ((a, b) => a - b);
    return { median: times[Math.floor (n / 2)], p90: times[Math.floor (n * 0.9)] };
}

async function measureEngine (engine)
{
    const result = {};

    await engine.withPage ({ viewport }, async ({ page }) =>
    {
        await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 120000 });
        await page.evaluate ((n) => (async function warm () { for (let i = 0; i < n; ++i) await new Promise (requestAnimationFrame); })(), 10);
        result.ember = await page.evaluate (heatDrag, frames);
        await page.evaluate (() => window.Torvel.action ("voice", "Prism"));
        result.prism = await page.evaluate (heatDrag, frames);
    });

    return result;
}

// The real editor and web view helper: window opening to the faceplate being ready.
function editorReady ()
{
    if (! fs.existsSync (editorProbe))
        return "not built";

    const output = execFileSync (editorProbe, [fs.mkdtempSync (path.join (require ("os").tmpdir(), "torvel-bench-"))], { encoding: "utf8", timeout: 300000 });
    const match = /data-ready\]: (\d+) ms/.exec (output);
    return match ? Number (match[1]) : "no report";
}

async function main ()
{
    const size = documentSize();
    console.log ("document: " + size.bytes + " bytes, of which " + size.pictures + " are the pictures' data URIs ("
                 + (100 * size.pictures / size.bytes).toFixed (1) + " %)");
    console.log ("window opening to #skin-root[data-ready], real editor (WebKitGTK): " + editorReady() + " ms");

    const measured = {};

    for (const engine of engines)
        measured[engine.name] = await measureEngine (engine);

    const ms = (v) => v.toFixed (1).padStart (6);
    console.log ("\nfull redraw at 1586 x 992 during a heat drag (" + frames + " frames), ms    median    p90");

    for (const name of Object.keys (measured))
        for (const voice of ["ember", "prism"])
            console.log ("  " + (name + ", voice " + voice).padEnd (44) + ms (measured[name][voice].median) + "  " + ms (measured[name][voice].p90));

    for (const voice of ["ember", "prism"])
        console.log ("  WebKitGTK / Chromium, voice " + voice + ": " + (measured.webkit[voice].median / measured.chromium[voice].median).toFixed (2)
                     + "; WebKitGTK / Chromium with the emulated filter: " + (measured.webkit[voice].median / measured["chromium, emulated filter"][voice].median).toFixed (2));
}

main().catch ((error) =>
{
    console.error (error);
    process.exitCode = 1;
});
