"use strict";
// The control list in WebKitGTK and in Chromium at the editor's first size (1110 px) and at
// the faceplate's own size (1586 px): each engine's screenshot shows every control where the
// page says it is, and the boxes of the controls agree between the engines within a few
// pixels (the fonts may differ). The screenshots stay in TORVEL_TEST_OUTPUT to look at.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { engines } = require ("../harness/engines.js");
const { readPng } = require ("../harness/png-pixels.js");

const sizes = [[1110, 694], [1586, 992]];
const tolerancePx = 3;
const outputDir = process.env.TORVEL_TEST_OUTPUT || path.join (os.tmpdir(), "torvel-engines");

// The face colour of the list's buttons, fields and selects (#262629), as each engine paints it.
const face = [38, 38, 41];
const faceTolerance = 6;

// Every control of the list and the return button: its name and box in the window.
function controlBoxes()
{
    const controls = [...document.querySelectorAll ("#unit :is(button, select, input, [role=slider]), #editor-return")]
        .filter ((c) => c.getClientRects().length > 0);
    return controls.map ((c) =>
    {
        const box = c.getBoundingClientRect();
        const style = getComputedStyle (c);
        return { name: c.id || c.getAttribute ("aria-label") || c.textContent.trim(),
                 // Drawn on the plain face (not pressed, lit or disabled).
                 plain: style.backgroundColor === "rgb(38, 38, 41)" && style.opacity === "1" && c.getAttribute ("role") !== "slider",
                 box: [box.left, box.top, box.width, box.height] };
    });
}

async function shoot (session)
{
    const { page } = session;
    const shots = {};
    await page.evaluate (() => document.body.classList.add ("access-controls"));

    for (const [width, height] of sizes)
    {
        await page.setViewportSize ({ width, height });
        const file = path.join (outputDir, "list-" + width + "-" + session.engine + ".png");
        await page.screenshot ({ path: file });
        shots[width] = { file, controls: await page.evaluate (controlBoxes) };
    }

    return shots;
}

test ("the list's controls stand in the same boxes in WebKitGTK and in Chromium, and each screenshot shows them there", async () =>
{
    fs.mkdirSync (outputDir, { recursive: true });
    const shots = {};

    for (const engine of engines)
        await engine.withPage ({}, async (session) => { shots[engine.name] = await shoot (session); });

    for (const [width, height] of sizes)
    {
        const [first, second] = engines.map ((engine) => shots[engine.name][width]);
        assert.deepEqual (second.controls.map ((c) => c.name), first.controls.map ((c) => c.name), width + " px: the same controls");

        const apart = first.controls.flatMap ((control, i) =>
        {
            const other = second.controls[i].box;
            const worst = Math.max (...control.box.map ((v, k) => Math.abs (v - other[k])));
            return worst > tolerancePx ? [control.name + ": " + JSON.stringify (control.box) + " against " + JSON.stringify (other)] : [];
        });
        assert.deepEqual (apart, [], width + " px: boxes apart by more than " + tolerancePx + " px (" + engines.map ((e) => e.name).join (" against ") + ")");

        // Just inside each button's and field's top left corner lies its face in both pictures.
        for (const engine of engines)
        {
            const shot = shots[engine.name][width];
            const picture = readPng (shot.file);
            assert.deepEqual ([picture.width, picture.height], [width, height], engine.name + " screenshot size");

            const plain = shot.controls.filter ((c) => c.plain);
            const unpainted = plain.filter ((c) =>
            {
                const pixel = picture.at (Math.round (c.box[0] + 4), Math.round (c.box[1] + c.box[3] - 5));
                return pixel.some ((v, k) => Math.abs (v - face[k]) > faceTolerance);
            }).map ((c) => c.name);

            assert.ok (plain.length > 30, engine.name + " " + width + " px: " + plain.length + " plain controls");
            assert.deepEqual (unpainted, [], engine.name + " " + width + " px: controls not painted where the page puts them");
        }
    }
});
