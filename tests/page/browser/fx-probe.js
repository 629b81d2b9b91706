// Probes for the motion overlay's browser tests. Put into the page before it loads: counts
// the overlay's paints (the clears one task makes are one paint) and keeps the rectangles the
// last paint cleared (device pixels, [x, y, w, h]). After load, countFrameRequests() starts
// counting animation frame requests. The tests run the page on Playwright's clock, so that the
// springs, the power-on sweep and the idle rule are timed in page time however loaded the
// machine is. fxProbe also runs in WebKitGTK (engines/), where the page runs on real time.
"use strict";

function fxProbe ()
{
    const probe = { frames: 0, requests: 0, cleared: [], snapshots: {} };
    const clearRect = CanvasRenderingContext2D.prototype.clearRect;
    let inPaint = false;

    CanvasRenderingContext2D.prototype.clearRect = function (...args)
    {
        if (this.canvas && this.canvas.id === "fx-layer")
        {
            if (! inPaint)
            {
                inPaint = true;
                probe.frames += 1;
                probe.cleared = [];
                queueMicrotask (() => { inPaint = false; });
            }

            probe.cleared.push (args.map (Number));
        }

        return clearRect.apply (this, args);
    };

    probe.countFrameRequests = () =>
    {
        const request = window.requestAnimationFrame;
        window.requestAnimationFrame = function (callback) { probe.requests += 1; return request.call (window, callback); };
    };

    // The overlay's pixel at plate (x, y) as [r, g, b, a], on a canvas of plate size.
    probe.pixel = (x, y) => Array.from (document.getElementById ("fx-layer").getContext ("2d").getImageData (x, y, 1, 1).data);

    // The rows from y0 to y1 at column x where the overlay is mostly opaque.
    probe.opaqueRows = (x, y0, y1) =>
    {
        const data = document.getElementById ("fx-layer").getContext ("2d").getImageData (x, y0, 1, y1 - y0).data;
        const rows = [];

        for (let y = y0; y < y1; ++y)
            if (data[(y - y0) * 4 + 3] > 100)
                rows.push (y);

        return rows;
    };

    // The centre and bottom of the faceplate's hotspot for a layer.
    probe.hotspot = (layer) =>
    {
        const element = document.querySelector ("#hotspots [data-layer=\"" + layer + "\"]");

        if (element === null)
            throw new Error ("the faceplate has no hotspot for " + layer);

        const rect = element.getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2, bottom: rect.bottom };
    };

    const overlayPixels = () =>
    {
        const canvas = document.getElementById ("fx-layer");
        return canvas.getContext ("2d").getImageData (0, 0, canvas.width, canvas.height).data;
    };

    probe.snapshot = (name) => { probe.snapshots[name] = overlayPixels(); };

    // The overlay's pixels that differ from a snapshot: how many, how many lie outside every
    // box ([x, y, w, h] in device pixels), the first of those and the largest difference.
    probe.changes = (name, boxes) =>
    {
        const before = probe.snapshots[name], now = overlayPixels();
        const width = document.getElementById ("fx-layer").width;
        const result = { changed: 0, outside: 0, example: null, most: 0 };

        for (let i = 0; i < now.length; i += 4)
        {
            const most = Math.max (...[0, 1, 2, 3].map ((k) => Math.abs (now[i + k] - before[i + k])));

            if (most === 0)
                continue;

            result.changed += 1;
            result.most = Math.max (result.most, most);
            const x = (i / 4) % width, y = Math.floor (i / 4 / width);

            if (! boxes.some ((b) => x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3]))
            {
                result.outside += 1;
                result.example = result.example || [x, y, Array.from (before.slice (i, i + 4)), Array.from (now.slice (i, i + 4))];
            }
        }

        return result;
    };

    probe.bars = (detail) => window.dispatchEvent (new CustomEvent ("torvel-bars", { detail }));
    probe.knob = (id) => window.TorvelFx.view (window.Torvel.getState()).v[id];
    window.__fx = probe;
}

// Installs the clock and the probe; the page then runs only as far as the test moves the clock.
async function installFxProbe (page)
{
    // Installed, the clock runs with the wall clock until paused; paused, only runFor moves it.
    await page.clock.install ({ time: 1000000 });
    await page.clock.pauseAt (2000000);
    await page.addInitScript (fxProbe);
}

// Meter payloads: a tone whose bars are input and output dB, and silence.
const tone = (input, output) => ({ input: { level: input - 0.5, bar: input, truePeak: -3, lufs: -20 },
                                   output: { level: output - 0.5, bar: output, truePeak: -2, lufs: -19 } });
const silence = { input: { level: null, bar: null, truePeak: null, lufs: null }, output: { level: null, bar: null, truePeak: null, lufs: null } };

// The boxes the LED columns paint in (the LEDs' glow and the hold lines), [x, y, w, h] on a
// canvas of plate size, from the art's table.
const ledColumnBoxes = (table) => ["meter-in-seg-", "meter-out-seg-"].map ((prefix) =>
{
    const leds = table.layers.filter ((l) => l.id.startsWith (prefix));
    const x0 = Math.min (...leds.map ((l) => l.x)), y0 = Math.min (...leds.map ((l) => l.y));
    const x1 = Math.max (...leds.map ((l) => l.x + l.width)), y1 = Math.max (...leds.map ((l) => l.y + l.height));
    return [x0 - 14, y0 - 14, x1 - x0 + 28, y1 - y0 + 28];
});

// Whether a rectangle [x, y, w, h] lies wholly inside one of the boxes.
const insideSome = (r, boxes) => boxes.some ((b) => r[0] >= b[0] && r[1] >= b[1] && r[0] + r[2] <= b[0] + b[2] && r[1] + r[3] <= b[1] + b[3]);

// A run of meter payloads whose bars, holds and readouts move every event, for repaints that
// follow one another: event i of mixedRunLength.
const mixedLevels = [[-40, -3], [-6, 2], [-6.5, 1.5], [-12, -24], [5, -60], [-70, -0.2], [-1, 12]];
const mixedRunLength = 3 * mixedLevels.length;
const mixedTone = (i) =>
{
    const [input, output] = mixedLevels[i % mixedLevels.length];
    const payload = tone (input + i / 10, output);
    payload.input.truePeak = i < 9 ? -12 + i : 2;
    payload.output.truePeak = i % 2 === 0 ? output + 1 : null;
    return payload;
};

module.exports = { fxProbe, installFxProbe, tone, silence, ledColumnBoxes, insideSome, mixedTone, mixedRunLength };
