// Probes for the motion overlay's browser tests. Put into the page before it loads: counts
// the overlay's frames (one clear each). After load, countFrameRequests() starts counting
// animation frame requests. The tests run the page on Playwright's clock, so that the springs,
// the power-on sweep and the idle rule are timed in page time however loaded the machine is.
"use strict";

function fxProbe ()
{
    const probe = { frames: 0, requests: 0 };
    const clearRect = CanvasRenderingContext2D.prototype.clearRect;

    CanvasRenderingContext2D.prototype.clearRect = function (...args)
    {
        if (this.canvas && this.canvas.id === "fx-layer")
            probe.frames += 1;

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

module.exports = { installFxProbe };
