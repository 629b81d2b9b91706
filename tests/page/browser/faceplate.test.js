"use strict";
// The faceplate in Chromium: what a change redraws and where, the dials at their angles, the
// texts it writes, one frame for many changes, chain tiles in their slots, and a picture that
// cannot be decoded.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { withPage } = require ("../harness/index.js");
const { until } = require ("../harness/until.js");
const { installPlateProbe, plateReady } = require ("./plate-probe.js");
const { artBlockTexts, readTable, artDir } = require ("../../../plugin/page/tools/art-blocks.js");

const table = readTable (artDir);
const boxOf = (id) => { const l = table.layers.find ((layer) => layer.id === id); return [l.x, l.y, l.width, l.height]; };
const MINUS = "\u2212";
// Knobs drawn at their values at once: how they glide is the motion overlay's test.
const options = { viewport: { width: 1586, height: 992 }, reducedMotion: true, beforeLoad: installPlateProbe };

async function change (page, fn, arg)
{
    await page.evaluate (fn, arg);
    await page.evaluate (() => window.__plate.settle());
}

// One page for the checks on the default faceplate, each leaving it as it found it.
test ("the faceplate in Chromium", async (t) =>
{
    await withPage (options, async ({ page }) =>
    {
        await plateReady (page);
        await t.test ("a change redraws only its own layers, and coming back gives the very same canvas", () => regions (page));
        await t.test ("the dials: the lit arc ends and the needle points at the value; a minimum lights nothing", () => dials (page));
        await t.test ("written texts use the typographic minus; the readouts show −∞ before any meter event; many changes draw one frame", () => texts (page));
        await t.test ("chain tiles follow the chain: preamp first draws its tile at 67, and every other tile one slot to the right", () => chain (page));
    });
});

async function regions (page)
{
    await page.evaluate (() => window.__plate.snapshot ("start"));
    const changesSince = (boxes) => page.evaluate (([b]) => window.__plate.changes ("start", b), [boxes]);

    await change (page, () => window.Torvel.setParam ("heat", 80));
    const heat = await changesSince (["heat-display", "heat-value", "heat-scale", "heat-cap", "heat-pointer", "heat-label"].map (boxOf));
    assert.ok (heat.changed > 1000 && heat.outside === 0, "heat 46 to 80: " + JSON.stringify (heat));
    await change (page, () => window.Torvel.setParam ("heat", 46));

    await change (page, () => window.Torvel.setParam ("halo", 28.1));
    // The ring's lit arc glows a little beyond the ring's box.
    const ring = boxOf ("halo-ring");
    const halo = await changesSince ([boxOf ("halo-value"), [ring[0] - 6, ring[1] - 6, ring[2] + 12, ring[3] + 12]]);
    assert.ok (halo.changed > 0 && halo.outside === 0, "halo 28.1: " + JSON.stringify (halo));
    await change (page, () => window.Torvel.setParam ("halo", 28));
    assert.equal ((await changesSince ([])).changed, 0, "halo back at 28 gives the start's canvas");

    await change (page, () => window.Torvel.action ("voice", "Prism"));
    const voiceBoxes = ["voice-ember", "voice-alloy", "voice-prism"].flatMap ((k) => [k, k + "-led", k + "-label"].map (boxOf))
                           .concat ([[25, 210, 390, 100]], ["heat-cap", "heat-scale", "logo-prism"].map (boxOf));
    const prism = await changesSince (voiceBoxes);
    assert.ok (prism.changed > 10000 && prism.outside === 0, "voice Prism: " + JSON.stringify (prism));
    const tinted = await changesSince (["heat-cap", "logo-prism"].map (boxOf));
    assert.ok (tinted.changed - tinted.outside > 20000, "the heat cap and the emblem are tinted");
    await change (page, () => window.Torvel.action ("voice", "Ember"));
    assert.equal ((await changesSince ([])).changed, 0, "back to Ember");
}

async function dials (page)
{
    const onDial = (knob, r, degrees) =>
    {
        const dial = table.knobRendering.dials[knob];
        const a = degrees * Math.PI / 180;
        return [Math.round (dial.center[0] + r * Math.cos (a)), Math.round (dial.center[1] + r * dial.trackRadii[1] / dial.trackRadii[0] * Math.sin (a))];
    };
    const pixel = (point) => page.evaluate (([x, y]) => window.__plate.pixel (x, y), point);
    const amber = ([r, g, b]) => r > 200 && g > 110 && r - b > 60;
    const dark = ([r, g, b]) => 0.25 * r + 0.58 * g + 0.17 * b < 80;
    const head = 135 + 270 * 0.46;

    assert.ok (amber (await pixel (onDial ("heat", 143, head - 8))), "lit just before the head at heat 46");
    assert.ok (dark (await pixel (onDial ("heat", 143, head + 8))), "dark just after it");
    const needle = await pixel (onDial ("heat", 80, head));
    assert.ok (needle[0] > 200 && needle[1] > 180, "the needle lies at " + head + " degrees: " + needle);

    await change (page, () => window.Torvel.setParam ("heat", 0));
    assert.ok (dark (await pixel (onDial ("heat", 143, 150))), "no lit arc at the minimum");
    const atMinimum = await pixel (onDial ("heat", 80, 135));
    assert.ok (atMinimum[0] > 200 && atMinimum[1] > 180, "the needle points at 135 degrees: " + atMinimum);
    assert.ok (dark (await pixel (onDial ("heat", 143, 300))));
    await change (page, () => window.Torvel.setParam ("heat", 46));
}

async function texts (page)
{
    await page.evaluate (() => window.__plate.settle());
    assert.deepEqual (await page.evaluate (() => window.__plate.texts),
                      [MINUS + "\u221e LUFS", MINUS + "\u221e LUFS", MINUS + "\u221e dBTP", MINUS + "\u221e dBTP"]);

    const frames = await page.evaluate (() => window.__plate.frames);
    await change (page, () =>
    {
        for (let i = 0; i < 40; ++i)
            window.Torvel.setParam ("input", -0.1 * i);

        window.Torvel.setParam ("input", -5.5);
        window.Torvel.action ("voice", "Alloy");
        window.Torvel.action ("circuit", "B");
        window.Torvel.setParam ("halo", 28.1);
    });
    assert.equal (await page.evaluate (() => window.__plate.frames), frames + 1, "one frame for all those changes");

    const texts = await page.evaluate (() => window.__plate.texts);
    for (const text of [MINUS + "5.5 dB", "CIRCUIT B", "28.1%"])
        assert.ok (texts.includes (text), text + " in " + JSON.stringify (texts));

    await page.evaluate (() => window.__plate.settle());
    assert.equal (await page.evaluate (() => window.__plate.frames), frames + 1, "idle draws nothing");
    await change (page, () => { window.Torvel.setParam ("input", -2); window.Torvel.action ("circuit", "A"); window.Torvel.action ("voice", "Ember"); window.Torvel.setParam ("halo", 28); });
}

async function chain (page)
{
    await page.evaluate (() => window.__plate.snapshot ("default"));
    await change (page, () => window.Torvel.action ("move", { id: "preamp", to: 0 }));
    assert.deepEqual ((await page.evaluate (() => window.Torvel.getState().chain)), ["preamp", "body", "bond", "foundation", "spread", "halo", "silk"]);

    // The inside of each tile (tile, grip, lamp and lettering) is the same picture in its new slot.
    const moves = [["preamp", 1317, 67, 201], ["body", 67, 277, 199], ["bond", 277, 485, 199], ["silk", 1113, 1317, 196]];

    for (const [stage, from, to, width] of moves)
        assert.ok (await page.evaluate (([f, t, w]) => window.__plate.sameBlock ("default", f + 6, t + 6, 886, w - 14, 60), [from, to, width]),
                   stage + " moved from " + from + " to " + to);
}

test ("a picture that cannot be decoded: no faceplate and no hotspot, while the control list still works", async () =>
{
    const folder = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-broken-art-"));
    const manifest = JSON.parse (artBlockTexts (artDir)["torvel-art"]);
    manifest.layers.find ((l) => l.id === "bypass").data = "data:image/png;base64,AAAAAAAA";
    fs.writeFileSync (path.join (folder, "torvel-art.json"), JSON.stringify (manifest));

    try
    {
        await withPage (Object.assign ({ dataDir: folder }, options), async (session) =>
        {
            const { page } = session;
            await page.waitForFunction (() => window.__plate && document.readyState === "complete");
            // The pictures fail to decode in their own time.
            await until ("the broken picture was not reported twice", () => session.faults.length >= 2).catch (() => {});
            await page.evaluate (() => window.__plate.settle());

            const seen = await page.evaluate (() => ({ frames: window.__plate.frames, ready: document.getElementById ("skin-root").hasAttribute ("data-ready"),
                                                       hotspots: document.getElementById ("hotspots").children.length }));
            assert.deepEqual (seen, { frames: 0, ready: false, hotspots: 0 });
            // The AD/DA key is drawn from the same picture, so the screen reports it too.
            const faults = session.faults.splice (0).sort();
            assert.equal (faults.length, 2);
            assert.match (faults[0], /^console error: AD\/DA art Error: Image could not be read/);
            assert.match (faults[1], /^console error: TORVEL faceplate Error: Image could not be read/);

            await page.evaluate (() => document.body.classList.add ("access-controls"));
            await page.click ("[title='Prism preamp voice']");
            await page.waitForFunction (() => window.Torvel.getState().voice === "Prism");
            assert.equal (await page.evaluate (() => window.__plate.frames), 0, "still nothing drawn");
        });
    }
    finally
    {
        fs.rmSync (folder, { recursive: true, force: true });
    }
});
