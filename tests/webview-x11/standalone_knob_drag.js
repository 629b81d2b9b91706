"use strict";
// The real standalone program under a virtual display, played with real X input: a drag on the
// heat knob's hotspot moves the processor's heat parameter and the faceplate redraws. The drag
// goes far past the top and comes back 40 px, so heat ends at 75 (100 - 40 × 100 / 160) whatever
// it started at. The processor's value is read from the state the program saves when its window
// is closed by its close button.
//   node standalone_knob_drag.js APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const fs = require ("fs");
const path = require ("path");
const { readPng } = require ("../page/harness/png-pixels.js");
// Waits for the program stretch by TORVEL_TIME_SCALE, a whole number set in sanitizer build trees.
const { until, timeScale } = require ("../page/harness/until.js");
const { xdotool, webViewBox, onScreen, screenshotter, withStandalone, closeByItsButton } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
const sleep = (ms) => new Promise ((resolve) => setTimeout (resolve, ms));
const screenshot = screenshotter (screenshotTool, outputDir);

// The middle of the heat knob's copper cap, and its scale, in plate pixels.
const heatCap = { x: 162, y: 536, width: 110, height: 110 };
const heatScale = { x: 61, y: 422, width: 316, height: 336 };

// The framework's MemoryBlock text: the byte count, ".", then six bits a character, lowest first.
function fromFrameworkBase64 (text)
{
    const alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const dot = text.indexOf (".");
    const bytes = Buffer.alloc (Number (text.slice (0, dot)));
    const chars = text.slice (dot + 1);

    for (let i = 0; i < chars.length; ++i)
    {
        const value = alphabet.indexOf (chars[i]);

        for (let b = 0; b < 6; ++b)
        {
            const bit = i * 6 + b;

            if ((value >> b) & 1 && (bit >> 3) < bytes.length)
                bytes[bit >> 3] |= 1 << (bit & 7);
        }
    }

    return bytes;
}

// The saved plug-in state's heat: the settings file's filterState holds the binary XML (an
// 8-byte header, then the text).
function savedHeat (home)
{
    const settings = fs.readFileSync (path.join (home, ".config", "TORVEL.settings"), "utf8");
    const state = /name="filterState" val="([^"]+)"/.exec (settings);
    assert.ok (state, "the program saved its state:\n" + settings);
    const xml = fromFrameworkBase64 (state[1]).subarray (8).toString ("utf8");
    const heat = /<PARAM id="heat" value="([^"]+)"/.exec (xml);
    assert.ok (heat, "heat in the saved state");
    return Number (heat[1]);
}

function distinctColours (file, box)
{
    const picture = readPng (path.join (outputDir, file));
    const colours = new Set();

    for (let y = box.y; y < box.y + box.height; y += 2)
        for (let x = box.x; x < box.x + box.width; x += 2)
            colours.add (picture.at (x, y).join (","));

    return colours.size;
}

function changedPixels (a, b, box)
{
    let changed = 0;

    for (let y = box.y; y < box.y + box.height; ++y)
        for (let x = box.x; x < box.x + box.width; ++x)
            if (a.at (x, y).some ((v, i) => v !== b.at (x, y)[i]))
                ++changed;

    return changed;
}

// Takes screenshots into `name` until two in a row agree inside `box` (the faceplate has come
// to rest there) and `also (picture)` holds too, for at most `seconds`: a loaded machine may
// take long to hand the program its input and draw. Resolves to { rested, picture } with the
// last screenshot taken.
async function restingShot (name, cap, box, seconds, also = () => true)
{
    let previous = null;
    const rested = await until ("rest", () =>
    {
        if (! screenshot (name, cap))
            return false;

        const picture = readPng (path.join (outputDir, name));
        const still = previous !== null && changedPixels (previous, picture, box) === 0;
        previous = picture;
        return still && also (picture);
    }, seconds).then (() => true, () => false);

    return { rested, picture: previous };
}

async function main ()
{
    await withStandalone (app, outputDir, "program.log", async ({ exited, home, window }) =>
    {
        // Drawn: the heat cap shows a picture, not one plain colour (the web view's own ground,
        // the editor's or the plate canvas's before its first frame). The web view is looked for
        // afresh each time: the window may still move while the program starts.
        let view = null, cap = null;
        const drawn = () =>
        {
            view = webViewBox();
            cap = view && onScreen (view, heatCap);
            return cap !== null && screenshot ("knob-drag-before.png", cap) && distinctColours ("knob-drag-before.png", cap) >= 40;
        };

        await until ("the faceplate never drew", drawn, 120).catch ((error) =>
        {
            throw new Error (error.message + "; the heat cap looked for at " + JSON.stringify (cap) + ", the web view at " + JSON.stringify (view));
        });
        const scale = onScreen (view, heatScale);
        // Whatever still moves after the start (a power-on sweep, slow on a loaded machine) is
        // given a while to come to rest; the check compares with this picture either way.
        const before = await restingShot ("knob-drag-before.png", cap, scale, 60);

        if (! before.rested)
            console.log ("the heat knob did not come to rest within " + 60 * timeScale + " s before the drag (going on)");

        const x = cap.x + Math.round (cap.width / 2), y = cap.y + Math.round (cap.height / 2);
        xdotool ("mousemove", x, y);
        xdotool ("mousedown", 1);

        // Paced like a hand. A program that falls behind the pointer (a loaded machine) gets
        // several moves at once and the engine merges them, which could skip the top and keep
        // the overshoot: so the pointer holds still at the top, and before the release, until the
        // knob stands still on the screen.
        const moveThrough = async (rises) =>
        {
            for (const dy of rises)
            {
                xdotool ("mousemove", x, y - dy);
                await sleep (30);
            }

            await restingShot ("knob-drag-held.png", cap, scale, 30);
        };

        await moveThrough ([20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300]);
        await moveThrough ([280, 260]);
        xdotool ("mouseup", 1);
        xdotool ("mousemove", view.x + 5, view.y + 5);
        // The faceplate redraws in its own time: until the knob has changed and come to rest.
        let changed = 0;
        await restingShot ("knob-drag-after.png", cap, scale, 30, (picture) => (changed = changedPixels (before.picture, picture, scale)) > 2000);
        assert.ok (changed > 2000, "the heat knob redrew: " + changed + " pixels changed");

        assert.equal (await closeByItsButton (window, exited), 0, "the program quit after its window was closed");
        assert.equal (savedHeat (home), 75, "the processor's heat after the drag");
        console.log ("heat 75 saved, " + changed + " pixels of the heat knob redrawn");
    });
}

main().catch ((error) =>
{
    console.error (error);
    process.exit (1);
});
