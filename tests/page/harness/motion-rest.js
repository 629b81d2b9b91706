// Waiting for the page's motion to end, in either engine (the page on real time).
"use strict";

const assert = require ("node:assert/strict");

// Resolves once no animation frame has been pending for 600 ms: the motion overlay's power-on
// sweep and the knobs' light are over, and the screenshot shows the faceplate at rest. A loop
// that runs always has its next frame pending between frames, however long a frame takes on a
// busy machine; the count starts after one frame of ours, when every earlier request has run.
// Polled in short looks, since one look at the page may take at most 30 s in WebKitGTK.
async function motionAtRest (page)
{
    await page.evaluate (() =>
    {
        const request = window.requestAnimationFrame;
        const watch = window.__frameWatch = { pending: 0, counting: false, request };

        window.requestAnimationFrame = function (callback)
        {
            watch.pending += 1;
            return request.call (window, function (time) { watch.pending -= 1; callback (time); });
        };

        request.call (window, function () { watch.counting = true; });
        return true;
    });

    const deadline = Date.now() + 180000;
    let restSince = null;

    while (restSince === null || Date.now() - restSince < 600)
    {
        assert.ok (Date.now() < deadline, "the page kept requesting animation frames for 3 minutes");
        const resting = await page.evaluate (() => window.__frameWatch.counting && window.__frameWatch.pending === 0);
        restSince = resting ? (restSince === null ? Date.now() : restSince) : null;
        await new Promise ((resolve) => setTimeout (resolve, 100));
    }

    await page.evaluate (() => { window.requestAnimationFrame = window.__frameWatch.request; return true; });
}

module.exports = { motionAtRest };
