// A probe installed in the page before it loads, for the faceplate's browser tests: it counts
// the plate canvas's frames (one clear each), records the texts of the last frame, keeps
// snapshots of the canvas and answers questions about them in the page, so that no test has
// to carry megabytes of pixels out.
"use strict";

function plateProbe ()
{
    const probe = { frames: 0, texts: [], snapshots: {} };
    const proto = CanvasRenderingContext2D.prototype;
    const clearRect = proto.clearRect;
    const fillText = proto.fillText;
    const onPlate = (context) => context.canvas && context.canvas.id === "plateCanvas";

    proto.clearRect = function (...args)
    {
        if (onPlate (this))
        {
            probe.frames += 1;
            probe.texts = [];
        }

        return clearRect.apply (this, args);
    };

    proto.fillText = function (...args)
    {
        if (onPlate (this))
            probe.texts.push (String (args[0]));

        return fillText.apply (this, args);
    };

    const pixels = () =>
    {
        const canvas = document.getElementById ("plateCanvas");
        return canvas.getContext ("2d").getImageData (0, 0, canvas.width, canvas.height).data;
    };

    probe.settle = () => new Promise ((resolve) => requestAnimationFrame (() => requestAnimationFrame (resolve)));
    probe.snapshot = (name) => { probe.snapshots[name] = pixels(); };

    // The changed pixels against a snapshot: how many, and how many lie outside every box.
    probe.changes = (name, boxes) =>
    {
        const before = probe.snapshots[name], now = pixels();
        const width = document.getElementById ("plateCanvas").width;
        let changed = 0, outside = 0, example = null;

        for (let i = 0; i < now.length; i += 4)
        {
            if (now[i] === before[i] && now[i + 1] === before[i + 1] && now[i + 2] === before[i + 2])
                continue;

            changed += 1;
            const x = (i / 4) % width, y = Math.floor (i / 4 / width);

            if (! boxes.some ((b) => x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3]))
            {
                outside += 1;
                example = example || [x, y];
            }
        }

        return { changed, outside, example };
    };

    // Whether a block of the canvas now equals a block of a snapshot at another x.
    probe.sameBlock = (name, fromX, toX, y, width, height) =>
    {
        const before = probe.snapshots[name], now = pixels();
        const stride = document.getElementById ("plateCanvas").width * 4;

        for (let row = y; row < y + height; ++row)
            for (let k = 0; k < width * 4; ++k)
                if (before[row * stride + fromX * 4 + k] !== now[row * stride + toX * 4 + k])
                    return false;

        return true;
    };

    probe.pixel = (x, y) => Array.from (document.getElementById ("plateCanvas").getContext ("2d").getImageData (x, y, 1, 1).data.slice (0, 3));

    // The whole canvas as base64 RGBA, for comparing two pages.
    probe.base64 = () =>
    {
        const data = pixels();
        let text = "";

        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode.apply (null, data.subarray (i, i + 0x8000));

        return btoa (text);
    };

    window.__plate = probe;
}

const installPlateProbe = (page) => page.addInitScript (plateProbe);

// Waits until the faceplate has drawn its first frame.
const plateReady = (page) => page.waitForSelector ("#skin-root[data-ready=true]", { state: "attached", timeout: 60000 });

module.exports = { plateProbe, installPlateProbe, plateReady };
