"use strict";
// The editor leaves out a meter payload that repeats the last one with no reading in it, and
// the page lets its LED bars fall on by itself. In Chromium, on the page's own clock, one run of
// the editor's ticks (33 ms apart) is drawn twice: once from every payload, once from only those
// the editor sends. A tone rises to a red hold, stops (its loudness dies away over a few ticks,
// then nothing changes), plays again mid-fall, stops again, and its holds are cleared while the
// bars still fall; the bars fall to dark. After every tick the motion overlay is the same pixel
// for pixel in both runs, and the fall is drawn while payloads are left out.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");
const { plateReady, installPlateProbe } = require ("./plate-probe.js");
const { installFxProbe } = require ("./fx-probe.js");

const TICK_MS = 33;
const TICKS = 330;

const side = (bar, truePeak, lufs) => ({ level: bar === null ? null : bar - 0.5, bar, truePeak, lufs });

// The payload the editor builds on tick i.
function payloadAt (i)
{
    const playing = i < 30 || (i >= 120 && i < 124);
    const bar = i < 20 ? -30 + i : (i < 30 ? 2 - (i - 20) / 4 : -30);
    const held = i < 200;
    const lufs = i < 30 ? -20 : Math.max (-40, -20 - (i - 30) * 2);
    return {
        input: side (playing ? bar : null, held ? (i < 20 ? -3 : 2.4) : null, lufs),
        output: side (playing ? bar - 4 : null, held ? -1.5 : null, lufs + 1),
        elop: 0, fet: 0, elopNeedle: 0, fetNeedle: 0, ceiling: 0, gainMatch: 0, latency: 0, rate: 48000, factor: 4
    };
}

// The editor's rule: left out when it repeats the last payload and holds no level or bar.
function leftOut (i)
{
    const p = payloadAt (i);
    const noReading = ["input", "output"].every ((k) => p[k].level === null && p[k].bar === null);
    return i > 0 && noReading && JSON.stringify (p) === JSON.stringify (payloadAt (i - 1));
}

// The overlay after every tick, as hashes of its pixels.
async function drawnTicks (sendEvery)
{
    const beforeLoad = async (page) => { await installPlateProbe (page); await installFxProbe (page); };
    const hashes = [];

    await withPage ({ viewport: { width: 1586, height: 992 }, beforeLoad }, async ({ page, emit }) =>
    {
        await plateReady (page);
        await page.clock.runFor (5000);   // the power-on sweep and the knobs' light are over

        for (let i = 0; i < TICKS; ++i)
        {
            if (sendEvery || ! leftOut (i))
                await emit ("torvelMeters", payloadAt (i));

            await page.clock.runFor (TICK_MS);
            hashes.push (await page.evaluate (() =>
            {
                const canvas = document.getElementById ("fx-layer");
                const pixels = new Uint32Array (canvas.getContext ("2d").getImageData (0, 0, canvas.width, canvas.height).data.buffer);
                let hash = 2166136261;

                for (let k = 0; k < pixels.length; ++k)
                    hash = Math.imul (hash ^ pixels[k], 16777619);

                return hash >>> 0;
            }));
        }
    });

    return hashes;
}

test ("the LED bars drawn from the payloads the editor sends are those drawn from every payload, pixel for pixel", async () =>
{
    const every = await drawnTicks (true);
    const sent = await drawnTicks (false);
    const gaps = [...Array (TICKS).keys()].filter (leftOut);

    assert.ok (gaps.length > 200, gaps.length + " payloads left out");
    assert.deepEqual (sent, every);

    // While payloads were left out the bars went on falling: the overlay changed tick after tick.
    const changedInGaps = gaps.filter ((i) => every[i] !== every[i - 1]).length;
    assert.ok (changedInGaps > 100, changedInGaps + " ticks without a payload drew a new fall");
});
