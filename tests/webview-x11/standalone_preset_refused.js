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
const { xdotool, savedStateXml, screenshots, brightness, statusColoured, faceplateShown, typeIntoSaveDialog, playStandalone } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
const shots = screenshots (screenshotTool, outputDir);

const brokenText = "{\"Kept from before\":{\"v\":{\"heat\":12}},\"Half wri";

// Saves "Mine" through the "+" key and closes the dialog again; resolves to the status-coloured
// pixels the notice showed.
async function saveMine (launched)
{
    await faceplateShown (launched, shots, "refused-start.png");
    const view = launched.view;
    const seen = { coloured: 0, brightness: 0 };
    const see = (picture) => Object.assign (seen, { coloured: statusColoured (picture, view), brightness: brightness (picture, view) });
    const look = (name) => shots.take (name, view) && see (shots.picture (name)) !== null;

    const lit = await typeIntoSaveDialog (launched, shots, "Mine", "refused", see);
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
