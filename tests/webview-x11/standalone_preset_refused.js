"use strict";
// The real standalone program under a virtual display, with a "User Presets.json" left broken (a
// half-written file): a preset saved through the faceplate's "+" key with real X input lasts only
// for this session, and the page says so on the screen, in the save dialog's status line, drawn
// in the status colour; the user closes the dialog and the session copy stays the current preset
// (read from the state the program saves when its window is closed). The broken file is left
// byte for byte as it was.
//   node standalone_preset_refused.js APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const fs = require ("fs");
const path = require ("path");
const { until } = require ("../page/harness/until.js");
const { xdotool, savedStateXml, onScreen, centreOf, screenshots, changedPixels, faceplateShown, playStandalone } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
const shots = screenshots (screenshotTool, outputDir);

// The faceplate's save key ("+"), in plate pixels.
const saveKey = { x: 1076, y: 12, width: 57, height: 46 };
const brokenText = "{\"Kept from before\":{\"v\":{\"heat\":12}},\"Half wri";

// Pixels in the colour of the dialog's status line (#ff8a8f) and its anti-aliased edges: nothing
// else on the screen comes near it while the modal dialog darkens the faceplate behind it.
function statusColoured (picture, box)
{
    let count = 0;

    for (let y = box.y; y < box.y + box.height; ++y)
        for (let x = box.x; x < box.x + box.width; ++x)
        {
            const [r, g, b] = picture.at (x, y);

            if (r > 200 && g > 100 && g < 175 && b > 105 && b < 180 && r - g > 60)
                ++count;
        }

    return count;
}

// The mean brightness of a box, sampled: the modal dialog's backdrop darkens the faceplate.
function brightness (picture, box)
{
    let sum = 0, n = 0;

    for (let y = box.y; y < box.y + box.height; y += 4)
        for (let x = box.x; x < box.x + box.width; x += 4, ++n)
            sum += picture.at (x, y).reduce ((a, v) => a + v, 0) / 3;

    return sum / Math.max (1, n);
}

// Saves "Mine" through the "+" key and closes the dialog again; resolves to the status-coloured
// pixels the notice showed.
async function saveMine (launched)
{
    await faceplateShown (launched, shots, "refused-start.png");
    const view = launched.view;
    const shot = (name) => shots.take (name, view) ? shots.picture (name) : null;
    const lit = brightness (shot ("refused-start.png"), view);
    const seen = { coloured: 0, brightness: lit };
    const look = (name) =>
    {
        const picture = shot (name);

        if (picture)
            Object.assign (seen, { coloured: statusColoured (picture, view), brightness: brightness (picture, view) });

        return picture !== null;
    };

    xdotool ("mousemove", ...centreOf (onScreen (view, saveKey)));
    xdotool ("click", 1);
    // The save dialog opens over the darkened faceplate, its name field focused, and comes to
    // rest: two looks in a row differ in no more pixels than the field's blinking caret has.
    await until ("the save dialog did not open", () => look ("refused-dialog.png") && seen.brightness < 0.7 * lit, 30);
    let opening = shot ("refused-dialog.png");
    await until ("the save dialog did not come to rest", () =>
    {
        const now = shot ("refused-dialog.png");
        const still = opening !== null && now !== null && changedPixels (opening, now, view) < 100;
        opening = now;
        return still;
    }, 30);
    xdotool ("type", "--delay", 60, "Mine");
    look ("refused-typed.png");
    assert.ok (seen.coloured < 50, "nothing in the status colour before the save: " + seen.coloured + " pixels");
    xdotool ("key", "Return");

    await until ("the dialog never said the preset is kept for this session only",
                 () => look ("refused-notice.png") && seen.coloured > 400, 30);
    const shown = seen.coloured;

    // Return again presses the dialog's Done, which has the focus: the dialog closes.
    xdotool ("key", "Return");
    await until ("the dialog did not close", () => look ("refused-closed.png") && seen.brightness > 0.9 * lit, 30);
    return shown;
}

playStandalone (app, outputDir, "preset-refused", {
    prepare: (home) =>
    {
        const file = path.join (home, ".config", "Quillon", "TORVEL", "User Presets.json");
        fs.mkdirSync (path.dirname (file), { recursive: true });
        fs.writeFileSync (file, brokenText);
        return { file, bytes: fs.readFileSync (file) };
    },
    play: saveMine,
    check: (home, shown, presets) =>
    {
        assert.ok (fs.readFileSync (presets.file).equals (presets.bytes), "the broken preset file is byte for byte as it was");
        assert.deepEqual (fs.readdirSync (path.dirname (presets.file)), ["User Presets.json"], "nothing else written beside it");
        const state = savedStateXml (home);
        assert.match (state, /\bpreset="Mine"/, "the session copy stayed the current preset");
        assert.match (state, /\bpresetKind="User"/);
        return "the notice showed (" + shown + " pixels in the status colour), the file is unchanged, Mine is the current preset";
    }
});
