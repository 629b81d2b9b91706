// The frame time of a knob drag in WebKitGTK, the engine the editor shows the page in, for one
// or more page documents side by side in one run (measured by hand, not a test). The page is
// loaded as the web view helper loads it, at the editor's full plate size; the heat knob is
// dragged with real X input (xdotool) up and down for a few seconds while meter events arrive
// at 30 Hz, as they do in the open window. A frame's time is the time the page's animation
// frame callbacks take in it (WebKitGTK's canvas draws as it is called, so that is the
// faceplate's and the overlay's whole drawing); the median and 90th percentile over the drag,
// and the frames per second, are printed as one JSON object per document.
//
//   tests/support/under_xvfb.sh --screen 2560x1600x24 node bench/page/drag-frames.js \
//       [--seconds 4] LABEL=DOCUMENT [LABEL=DOCUMENT ...]
//
// DOCUMENT is a page document the build assembled (build/plugin/page/TORVELplugin.html).
// bench/window-cost.py runs it for its knob-drag case.
"use strict";

const fs = require ("fs");
const { withWebKitPage } = require ("../../tests/page/harness/webkit.js");
const { motionAtRest } = require ("../../tests/page/harness/motion-rest.js");

const viewport = { width: 1586, height: 992 };
const meterPeriodMs = 1000 / 30;
const silence = { input: { level: null, bar: null, truePeak: null, lufs: null }, output: { level: null, bar: null, truePeak: null, lufs: null },
                  elop: 0, fet: 0, elopNeedle: 0, fetNeedle: 0, ceiling: 0, gainMatch: 0, latency: 0, rate: 48000, factor: 4 };
const sleep = (ms) => new Promise ((resolve) => setTimeout (resolve, ms));

// In the page: times every animation frame callback and adds them up per frame while on.
function installFrameTimer ()
{
    const request = window.requestAnimationFrame;
    const timer = window.__frameTimer = { on: false, work: new Map() };

    window.requestAnimationFrame = function (callback)
    {
        return request.call (window, function (time)
        {
            const start = performance.now();
            callback (time);

            if (timer.on)
                timer.work.set (time, (timer.work.get (time) || 0) + performance.now() - start);
        });
    };

    return true;
}

function frameTimes ()
{
    const timer = window.__frameTimer;
    timer.on = false;
    const stamps = Array.from (timer.work.keys()).sort ((a, b) => a - b);
    return { work: Array.from (timer.work.values()), span: stamps.length > 1 ? stamps[stamps.length - 1] - stamps[0] : 0 };
}

async function measure (documentPath, seconds)
{
    let result = null;

    await withWebKitPage ({ viewport, document: fs.readFileSync (documentPath) }, async ({ page, emit }) =>
    {
        await page.waitForFunction (() => document.getElementById ("skin-root").getAttribute ("data-ready") === "true", undefined, { timeout: 180000 });
        await motionAtRest (page);
        await page.evaluate (installFrameTimer);

        const knob = await page.evaluate (() => { const r = document.querySelector ("#hotspots [data-layer='heat-cap']").getBoundingClientRect(); return [Math.round (r.left + r.width / 2), Math.round (r.top + r.height / 2)]; });
        let meters = true;
        const meterLoop = (async () => { while (meters) { await emit ("torvelMeters", silence); await sleep (meterPeriodMs); } })();

        await page.mouse.move (knob[0], knob[1]);
        await page.mouse.down();
        await page.evaluate (() => { window.__frameTimer.on = true; return true; });
        const end = Date.now() + seconds * 1000;

        for (let step = 0; Date.now() < end; ++step)
        {
            const phase = (step % 40) / 40;
            await page.mouse.move (knob[0], knob[1] - Math.round (150 * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase)));
        }

        const times = await page.evaluate (frameTimes);
        await page.mouse.up();
        meters = false;
        await meterLoop;

        const work = times.work.sort ((a, b) => a - b);
        const at = (q) => work.length > 0 ? work[Math.min (work.length - 1, Math.floor (q * work.length))] : NaN;
        result = { frames: work.length, fps: times.span > 0 ? 1000 * (work.length - 1) / times.span : 0, median: at (0.5), p90: at (0.9) };
    });

    return result;
}

async function main ()
{
    const args = process.argv.slice (2);
    let seconds = 4;

    if (args[0] === "--seconds")
    {
        seconds = Number (args[1]);
        args.splice (0, 2);
    }

    if (args.length === 0 || ! args.every ((a) => a.includes ("=")) || ! (seconds > 0))
        throw new Error ("usage: node bench/page/drag-frames.js [--seconds S] LABEL=DOCUMENT [LABEL=DOCUMENT ...]");

    for (const arg of args)
    {
        const [label, documentPath] = [arg.slice (0, arg.indexOf ("=")), arg.slice (arg.indexOf ("=") + 1)];
        console.log (JSON.stringify (Object.assign ({ label }, await measure (documentPath, seconds))));
    }
}

main().catch ((error) =>
{
    console.error (error);
    process.exitCode = 1;
});
