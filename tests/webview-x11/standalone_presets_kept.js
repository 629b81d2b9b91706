"use strict";
// The real standalone program under a virtual display, played with real X input, keeps every user
// preset it said it kept. Cases:
//   web, helper  "User Presets.json" is junk: "Sess A" saved through the "+" key is kept for this
//                session only (the dialog says so); then WebKit's web process, or the web view
//                helper, is killed (kill -9), and the faceplate comes back in a new one. The file
//                mended meanwhile, "Sess B" saved in the page loaded afresh is stored on this
//                device, and the file holds the preset it held, "Sess A" and "Sess B".
//   nul          the file holds a user preset whose name has U+0000 in it ("nul\u0000name", heat
//                99): a click on the previous-preset key loads it (the last user preset, before
//                the first factory one) into the processor, which saves heat 99 with its state
//                when the window closes; "Later" saved then is stored in the file, beside the
//                first preset under its name as read, U+0000 replaced by U+FFFD.
//   node standalone_presets_kept.js CASE APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const fs = require ("fs");
const path = require ("path");
const { execFileSync } = require ("child_process");
const { until } = require ("../page/harness/until.js");
const { xdotool, savedParameter, onScreen, centreOf, screenshots, brightness, statusColoured, faceplateShown, typeIntoSaveDialog,
        playStandalone } = require ("./standalone-window.js");

const [kind, ...paths] = process.argv.slice (2);
const [app, screenshotTool, outputDir] = paths.map ((p) => path.resolve (p));
fs.mkdirSync (outputDir, { recursive: true });
const shots = screenshots (screenshotTool, outputDir);
const say = (text) => console.log (text);

const presetsFile = (home) => path.join (home, ".config", "Quillon", "TORVEL", "User Presets.json");
const kept = "{\"Kept\":{\"v\":{\"heat\":12}}}";
// The previous-preset key, in plate pixels.
const previousKey = { x: 694, y: 13, width: 51, height: 45 };

function writePresets (home, text)
{
    fs.mkdirSync (path.dirname (presetsFile (home)), { recursive: true });
    fs.writeFileSync (presetsFile (home), text);
}

const presetNames = (home) => Object.keys (JSON.parse (fs.readFileSync (presetsFile (home), "utf8")));

// The program's web view processes, from the support's module: { helper, web, connected }, the web
// process connected when it holds the event socket to the program (the page is being set up).
function webViewProcesses (program)
{
    const script = "import json, sys\n"
                 + "sys.path.insert (0, sys.argv[1])\n"
                 + "from webview_processes import HELPER, WEB, child_named, sockets_connected\n"
                 + "program = int (sys.argv[2])\n"
                 + "helper = child_named (program, HELPER)\n"
                 + "web = child_named (helper, WEB) if helper else None\n"
                 + "print (json.dumps ({ 'helper': helper, 'web': web, 'connected': bool (web and sockets_connected (web, program)) }))\n";
    const support = path.join (__dirname, "..", "support");
    return JSON.parse (execFileSync ("python3", ["-c", script, support, String (program)], { encoding: "utf8" }));
}

// Saves a preset through the "+" key: resolves once the dialog says it is kept for this session
// only and is closed again with Return (its Done has the focus), or, with `onDevice`, once the
// file holds it (the dialog closes by itself).
async function save (launched, home, name, onDevice)
{
    const view = launched.view;
    let coloured = 0;
    const prefix = name.replace (/\W/g, "-");
    const lit = await typeIntoSaveDialog (launched, shots, name, prefix, (picture) => { coloured = statusColoured (picture, view); });
    xdotool ("key", "Return");

    if (onDevice)
        return until ("\"" + name + "\" never reached the preset file", () => presetNames (home).includes (name), 30);

    const look = () => shots.take (prefix + "-notice.png", view) && (coloured = statusColoured (shots.picture (prefix + "-notice.png"), view)) > 400;
    await until ("the dialog never said \"" + name + "\" is kept for this session only", look, 30);
    xdotool ("key", "Return");
    await until ("the dialog did not close", () => shots.take (prefix + "-closed.png", view)
                                                    && brightness (shots.picture (prefix + "-closed.png"), view) > 0.9 * lit, 30);
}

const cases = {
    web: killed ("web"),
    helper: killed ("helper"),
    nul: {
        prepare: (home) => writePresets (home, "{\"nul\\u0000name\":{\"v\":{\"heat\":99}}}"),
        play: async (launched, home) =>
        {
            await faceplateShown (launched, shots, "start.png");
            xdotool ("mousemove", ...centreOf (onScreen (launched.view, previousKey)));
            xdotool ("click", 1);
            say ("previous preset clicked");
            await save (launched, home, "Later", true);
        },
        check: (home) =>
        {
            const heat = savedParameter (home, "heat");
            assert.equal (heat, 99, "the preset's heat reached the processor");
            assert.deepEqual (presetNames (home), ["nul\uFFFDname", "Later"]);
            return "heat " + heat + " in the saved state; the file holds " + JSON.stringify (presetNames (home));
        }
    }
};

function killed (victim)
{
    return {
        prepare: (home) => writePresets (home, "{\"Kept\":{},\"Half wri"),
        play: async (launched, home) =>
        {
            await faceplateShown (launched, shots, "start.png");
            await save (launched, home, "Sess A", false);
            say ("\"Sess A\" kept for this session");

            const before = webViewProcesses (launched.program.pid);
            assert.ok (before.web && before.helper, "the web view's processes run: " + JSON.stringify (before));
            process.kill (before[victim], "SIGKILL");
            await until ("no new web process took the page", () =>
            {
                const now = webViewProcesses (launched.program.pid);
                return now.web !== null && now.web !== before.web && now.connected;
            }, 60);
            await faceplateShown (launched, shots, "back.png");
            say ("the " + victim + " killed, the faceplate is back");

            writePresets (home, kept);
            await save (launched, home, "Sess B", true);
        },
        check: (home) =>
        {
            assert.deepEqual (presetNames (home), ["Kept", "Sess A", "Sess B"]);
            return "the " + victim + " killed: the mended file holds " + JSON.stringify (presetNames (home));
        }
    };
}

assert.ok (cases[kind], "no case " + kind);
playStandalone (app, outputDir, "presets-kept-" + kind, {
    prepare: (home) => { cases[kind].prepare (home); return home; },
    play: (launched, home) => cases[kind].play (launched, home),
    check: (home) => cases[kind].check (home)
});
