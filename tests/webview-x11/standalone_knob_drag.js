"use strict";
// The real standalone program under a virtual display, played with real X input: a drag on the
// heat knob's hotspot moves the processor's heat parameter and the faceplate redraws. The drag
// goes far past the top and comes back 40 px, so heat ends at 75 (100 - 40 × 100 / 160) whatever
// it started at. The processor's value is read from the state the program saves when its window
// is closed by its close button.
//   node standalone_knob_drag.js APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const path = require ("path");
// Waits for the program stretch by TORVEL_TIME_SCALE, a whole number set in sanitizer build trees.
const { until, timeScale } = require ("../page/harness/until.js");
const { xdotool, sleep, savedParameter, onScreen, centreOf, screenshots, changedPixels, faceplateShown,
        playStandalone } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
const shots = screenshots (screenshotTool, outputDir);

// The heat knob's scale, in plate pixels.
const heatScale = { x: 61, y: 422, width: 316, height: 336 };

// Takes screenshots into `name` until two in a row agree inside `box` (the faceplate has come
// to rest there) and `also (picture)` holds too, for at most `seconds`: a loaded machine may
// take long to hand the program its input and draw. Resolves to { rested, picture } with the
// last screenshot taken.
async function restingShot (name, cap, box, seconds, also = () => true)
{
    let previous = null;
    const rested = await until ("rest", () =>
    {
        if (! shots.take (name, cap))
            return false;

        const picture = shots.picture (name);
        const still = previous !== null && changedPixels (previous, picture, box) === 0;
        previous = picture;
        return still && also (picture);
    }, seconds).then (() => true, () => false);

    return { rested, picture: previous };
}

// Resolves to the number of the heat knob's pixels the drag redrew.
async function dragHeat (launched)
{
    const cap = await faceplateShown (launched, shots, "knob-drag-before.png");
    const view = launched.view;
    const scale = onScreen (view, heatScale);
    // Whatever still moves after the start (a power-on sweep, slow on a loaded machine) is
    // given a while to come to rest; the check compares with this picture either way.
    const before = await restingShot ("knob-drag-before.png", cap, scale, 60);

    if (! before.rested)
        console.log ("the heat knob did not come to rest within " + 60 * timeScale + " s before the drag (going on)");

    const [x, y] = centreOf (cap);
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
    return changed;
}

playStandalone (app, outputDir, "knob-drag", {
    play: dragHeat,
    check: (home, changed) =>
    {
        assert.equal (savedParameter (home, "heat"), 75, "the processor's heat after the drag");
        return "heat 75 saved, " + changed + " pixels of the heat knob redrawn";
    }
});
