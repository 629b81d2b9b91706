"use strict";
// The faceplate in the engine the editor shows it in (WebKitGTK, whose 2-D context ignores the
// filter property, so the emulation draws the voice tints and the dimmed LEDs) and in Chromium:
// it draws, the Prism tint and the dimmed LEDs show, and the two engines' pictures differ only
// where text is written. The screenshots stay in TORVEL_TEST_OUTPUT to look at.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { engines } = require ("../harness/engines.js");
const { motionAtRest } = require ("../harness/motion-rest.js");
const { readPng } = require ("../harness/png-pixels.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const outputDir = process.env.TORVEL_TEST_OUTPUT || path.join (os.tmpdir(), "torvel-engines");
const table = readTable (artDir);
const box = (id) => table.layers.find ((l) => l.id === id);
const viewport = { width: 1586, height: 992 };
const luma = ([r, g, b]) => 0.25 * r + 0.58 * g + 0.17 * b;

// The boxes the page writes text into at the opening state: the four meter readouts, and the
// AD/DA screen's key under BYPASS ("AD/DA").
const writtenTexts = ["in-peak-value", "out-peak-value", "in-loudness-value", "out-loudness-value"].map (box)
                         .concat ([{ x: 1439, y: 73, width: 96, height: 43 }]);

async function shoot (session, name)
{
    await motionAtRest (session.page);
    await session.page.evaluate (() => new Promise ((resolve) => requestAnimationFrame (() => requestAnimationFrame (resolve))));
    const file = path.join (outputDir, "faceplate-" + session.engine + "-" + name + ".png");
    await session.page.screenshot ({ path: file });
    return readPng (file);
}

function meanIn (image, layer, inset = 0)
{
    let sum = [0, 0, 0], n = 0;

    for (let y = layer.y + inset; y < layer.y + layer.height - inset; ++y)
        for (let x = layer.x + inset; x < layer.x + layer.width - inset; ++x, ++n)
            sum = image.at (x, y).map ((v, i) => sum[i] + v);

    return sum.map ((v) => v / n);
}

const shots = {};

for (const engine of engines)
{
    test (engine.name + ": the faceplate draws, dims its LEDs and takes the Prism tint", () => engine.withPage ({ viewport }, async (session) =>
    {
        const { page } = session;
        session.engine = engine.name;
        fs.mkdirSync (outputDir, { recursive: true });
        await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 60000 });
        assert.equal (await page.evaluate (() => window.TorvelCanvasFilter ? window.TorvelCanvasFilter.native : "engine's own"),
                      engine.name === "webkit" ? false : "engine's own", "WebKitGTK's context ignores the filter: the emulation draws");

        const ember = shots[engine.name] = await shoot (session, "ember");
        const colours = new Set();

        for (let y = 0; y < ember.height; y += 3)
            for (let x = 0; x < ember.width; x += 3)
                colours.add (ember.at (x, y).join (","));

        assert.ok (colours.size > 5000, "the plate is no flat colour: " + colours.size + " colours");
        assert.ok (luma (meanIn (ember, box ("meter-in-seg-01"), 2)) < 50, "the LED segments are dimmed");

        await page.evaluate (() => window.Torvel.action ("voice", "Prism"));
        const prism = await shoot (session, "prism");
        const [before, after] = [meanIn (ember, box ("heat-cap"), 40), meanIn (prism, box ("heat-cap"), 40)];
        assert.ok (after[2] - before[2] > 25 && before[1] - after[1] > 10, "the heat cap turns from copper to rose: " + before.map (Math.round) + " to " + after.map (Math.round));
        assert.deepEqual (meanIn (prism, box ("panel-output"), 30), meanIn (ember, box ("panel-output"), 30), "the output section stays as it was");
    }));
}

test ("WebKitGTK and Chromium draw the same faceplate but for the written texts' glyphs", () =>
{
    const { chromium, webkit } = shots;
    assert.ok (chromium && webkit, "both engines drew");
    let differing = 0, strayed = 0;

    for (let y = 0; y < viewport.height; ++y)
    {
        for (let x = 0; x < viewport.width; ++x)
        {
            const a = chromium.at (x, y), b = webkit.at (x, y);

            if (Math.max (Math.abs (a[0] - b[0]), Math.abs (a[1] - b[1]), Math.abs (a[2] - b[2])) <= 24)
                continue;

            differing += 1;
            strayed += writtenTexts.some ((l) => x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height) ? 0 : 1;
        }
    }

    console.log ("pixels differing by more than 24: " + differing + " (" + (100 * differing / viewport.width / viewport.height).toFixed (2)
                 + " %), " + strayed + " of them outside the written texts");
    assert.ok (strayed <= 16, strayed + " pixels outside the written texts differ");
});
