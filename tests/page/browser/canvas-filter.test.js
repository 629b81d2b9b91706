"use strict";
// The canvas filter emulation in a real 2-D context (Chromium, with the emulation forced), and
// the faceplate drawn by it against Chromium's own filter.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { installPlateProbe, plateReady } = require ("./plate-probe.js");
const { readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const forced = (page) => page.addInitScript (() => { window.TORVEL_FORCE_CANVAS_FILTER = true; });

test ("the emulation draws the filter's colours, keeps its state, caches rasters per image and leaves unknown filters alone", async () =>
{
    await withPage ({ beforeLoad: forced }, async ({ page }) =>
    {
        const seen = await page.evaluate (() =>
        {
            const canvas = (w, h) => { const c = document.createElement ("canvas"); c.width = w; c.height = h; return c; };
            const context = canvas (64, 32).getContext ("2d", { willReadFrequently: true });
            const at = (x, y) => Array.from (context.getImageData (x, y, 1, 1).data);
            const out = { installed: [typeof window.TorvelCanvasFilter.parse, window.TorvelCanvasFilter.native] };

            context.filter = "brightness(.5)";
            context.fillStyle = "red";
            context.beginPath();
            context.rect (0, 0, 8, 8);
            context.fill();
            out.path = [at (4, 4), context.fillStyle];

            context.fillRect (8, 0, 8, 8);
            const gradient = context.createLinearGradient (16, 0, 24, 0);
            gradient.addColorStop (0, "#ffffff");
            gradient.addColorStop (1, "#ffffff");
            context.fillStyle = gradient;
            context.fillRect (16, 0, 8, 8);
            out.rectAndGradient = [at (12, 4), at (20, 4)];

            context.filter = "blur(2px) brightness(.5)";
            context.fillStyle = "#00ff00";
            context.fillRect (24, 0, 8, 8);
            context.filter = "opacity(50%)";
            context.fillStyle = "#0000ff";
            context.fillRect (32, 0, 8, 8);
            out.unknownAndAlpha = [at (28, 4), at (36, 4)];

            context.filter = "hue-rotate(90deg)";
            context.shadowColor = "rgb(255,0,0)";
            context.shadowOffsetX = 10;
            context.fillStyle = "rgb(0,0,255)";
            context.fillRect (40, 10, 6, 6);
            context.shadowColor = "rgba(0,0,0,0)";
            out.shadow = [at (43, 13), at (53, 13)];

            context.filter = "none";
            context.save();
            context.filter = "brightness(.2)";
            context.restore();
            context.restore();
            out.restored = context.filter;
            context.filter = undefined;
            out.undefinedFilter = context.filter;

            // Rasters: counted by the canvases the emulation makes.
            const image = canvas (4, 4);
            image.getContext ("2d").fillRect (0, 0, 4, 4);
            const live = document.body.appendChild (canvas (4, 4));
            let made = 0;
            const create = document.createElement.bind (document);
            document.createElement = (name) => { made += name === "canvas" ? 1 : 0; return create (name); };
            context.filter = "brightness(.5)";
            const draw = (source, dx) => context.drawImage (source, dx, 20);
            draw (image, 0);
            draw (image, 0);
            out.sameTwice = made;

            for (let i = 1; i <= 12; ++i)
                draw (image, i);

            out.thirteen = made;
            draw (image, 12);
            out.thirteenthAgain = made;
            draw (image, 0);
            out.firstDropped = made;

            made = 0;
            draw (live, 0);
            draw (live, 0);
            out.pageCanvas = made;
            document.createElement = create;
            return out;
        });

        assert.deepEqual (seen.installed, ["function", true]);
        assert.deepEqual (seen.path, [[128, 0, 0, 255], "#ff0000"], "red under brightness(.5) fills as rgba(128,0,0,1) and the style comes back");
        assert.deepEqual (seen.rectAndGradient, [[128, 0, 0, 255], [128, 128, 128, 255]]);
        assert.deepEqual (seen.unknownAndAlpha, [[0, 255, 0, 255], [0, 0, 255, 128]], "an unknown filter draws unfiltered; opacity only fades");
        assert.deepEqual (seen.shadow.map ((p) => p.slice (0, 3)), [[255, 0, 37], [255, 0, 0]], "the shape is filtered, its shadow is not");
        assert.equal (seen.restored, "none");
        assert.equal (seen.undefinedFilter, "none");
        assert.equal (seen.sameTwice, 1, "the same image, filter and transform: one raster");
        assert.equal (seen.thirteen, 13);
        assert.equal (seen.thirteenthAgain, 13, "still cached");
        assert.equal (seen.firstDropped, 14, "a thirteenth raster dropped the first");
        assert.equal (seen.pageCanvas, 2, "a canvas of the page is filtered afresh on every call");
    });
});

test ("where the engine filters by itself and no one asks for the emulation, drawing is the engine's own", async () =>
{
    await withPage ({}, async ({ page }) =>
    {
        const seen = await page.evaluate (() =>
        {
            const context = document.createElement ("canvas").getContext ("2d");
            context.filter = "brightness(.5)";
            context.fillStyle = "#ffffff";
            context.fillRect (0, 0, 4, 4);
            return { defined: "TorvelCanvasFilter" in window, red: context.getImageData (1, 1, 1, 1).data[0] };
        });

        // 127: Chromium's own rounding, where the emulation would give 128.
        assert.deepEqual (seen, { defined: false, red: 127 });
    });
});

// The faceplate under each voice with Chromium's own filter and with the emulation.
async function faceplatePixels (force)
{
    const shots = {};

    await withPage ({ viewport: { width: 1586, height: 992 }, reducedMotion: true, beforeLoad: async (page) => { await installPlateProbe (page); if (force) await forced (page); } }, async ({ page }) =>
    {
        await plateReady (page);

        for (const voice of ["Ember", "Alloy", "Prism"])
        {
            await page.evaluate ((v) => { window.Torvel.action ("voice", v); return window.__plate.settle(); }, voice);
            shots[voice] = Buffer.from (await page.evaluate (() => window.__plate.base64()), "base64");
        }
    });

    return shots;
}

// Chromium blurs a shadow drawn under its own filter with another kernel than one drawn without;
// the emulation draws the heat arc's glow with the plain shadow (shadows are never filtered), so
// there, and only there, values differ by up to 4.
test ("the faceplate drawn through the emulation matches Chromium's own filter within 2 per channel, the heat arc's glow within 4", async () =>
{
    const native = await faceplatePixels (false);
    const emulated = await faceplatePixels (true);
    const table = readTable (artDir);
    const scale = table.layers.find ((l) => l.id === "heat-scale");

    for (const voice of Object.keys (native))
    {
        let worst = 0, beyond = 0, beyondOutsideGlow = 0;

        for (let i = 0; i < native[voice].length; ++i)
        {
            if (i % 4 === 3)
                continue;

            const d = Math.abs (native[voice][i] - emulated[voice][i]);
            worst = Math.max (worst, d);

            if (d > 2)
            {
                beyond += 1;
                const x = (i >> 2) % 1586, y = Math.floor ((i >> 2) / 1586);
                const inScale = x >= scale.x && x < scale.x + scale.width && y >= scale.y && y < scale.y + scale.height;
                beyondOutsideGlow += inScale ? 0 : 1;
            }
        }

        console.log (voice + ": largest difference " + worst + ", " + beyond + " channel values beyond 2");
        assert.equal (beyondOutsideGlow, 0, voice);
        assert.ok (worst <= 4, voice + ": largest difference " + worst);
    }
});
