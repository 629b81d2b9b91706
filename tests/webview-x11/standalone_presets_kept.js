"use strict";
// The real standalone program under a virtual display, played with real X input, keeps every user
// preset it said it kept, and never loses or changes one behind the user's back. Cases:
//   web, helper  "User Presets.json" is junk: "Sess A" saved through the "+" key is kept for this
//                session only (the dialog says so); then WebKit's web process, or the web view
//                helper, is killed (kill -9), and the faceplate comes back in a new one. The file
//                mended meanwhile, "Sess B" saved in the page loaded afresh is stored on this
//                device, and the file holds the preset it held, "Sess A" and "Sess B".
//   deleted      the file holds the user's "Mix 1" (heat 77) and "Keep", then junk: "Mix 1" saved
//                for this session and deleted again (a right-click on the "+" key, Delete) only
//                takes back that save. The file mended to what it held, "Mix 2" saved: the file
//                holds the user's own "Mix 1" (heat 77), "Keep" and "Mix 2".
//   reset        the file is junk: "Held One" saved for this session outlives Options > Reset to
//                default state (a new editor and page); the file mended, "After Reset" saved
//                stores both.
//   nul          the file holds a user preset whose name has U+0000 in it ("nul\u0000name", heat
//                99): a click on the previous-preset key loads it (the last user preset, before
//                the first factory one) into the processor, which saves heat 99 with its state
//                when the window closes; "Later" saved then is stored in the file, beside the
//                first preset, whose name is written back as it was.
//   fifo         a named pipe where the file belongs: the window shows the faceplate, a save is
//                kept for this session only (the dialog says so), SIGTERM quits the program with
//                status 0, and the pipe is left as it was.
//   node standalone_presets_kept.js CASE APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const fs = require ("fs");
const path = require ("path");
const os = require ("os");
const { execFileSync } = require ("child_process");
const { until, timeScale } = require ("../page/harness/until.js");
const { xdotool, sleep, savedParameter, visibleWindow, windowGeometry, onScreen, centreOf, screenshots, changedPixels, brightness,
        statusColoured, faceplateShown, typeIntoSaveDialog, launchStandalone, playStandalone } = require ("./standalone-window.js");

const [kind, ...paths] = process.argv.slice (2);
const [app, screenshotTool, outputDir] = paths.map ((p) => path.resolve (p));
fs.mkdirSync (outputDir, { recursive: true });
const shots = screenshots (screenshotTool, outputDir);
const say = (text) => console.log (text);

const presetsFile = (home) => path.join (home, ".config", "Quillon", "TORVEL", "User Presets.json");
const kept = "{\"Kept\":{\"v\":{\"heat\":12}}}";
const mine = "{\"Mix 1\":{\"v\":{\"heat\":77}},\"Keep\":{\"v\":{\"heat\":1}}}";
// The previous-preset key and the save key ("+", a right-click deletes the current user preset), in plate pixels.
const previousKey = { x: 694, y: 13, width: 51, height: 45 };
const saveKey = { x: 1076, y: 12, width: 57, height: 46 };

function writePresets (home, text)
{
    fs.mkdirSync (path.dirname (presetsFile (home)), { recursive: true });
    fs.writeFileSync (presetsFile (home), text);
}

const presets = (home) => JSON.parse (fs.readFileSync (presetsFile (home), "utf8"));
const presetNames = (home) => Object.keys (presets (home));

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
    const prefix = name.replace (/\W/g, "-");
    const lit = await typeIntoSaveDialog (launched, shots, name, prefix);
    xdotool ("key", "Return");

    if (onDevice)
        return until ("\"" + name + "\" never reached the preset file", () => presetNames (home).includes (name), 30);

    await noticeThenClose (launched, prefix, lit, "\"" + name + "\" is kept for this session only");
}

// Waits until the dialog shows its notice in the status colour, then closes it with Return (its
// Done has the focus).
async function noticeThenClose (launched, prefix, lit, what)
{
    const view = launched.view;
    const look = () => shots.take (prefix + "-notice.png", view) && statusColoured (shots.picture (prefix + "-notice.png"), view) > 400;
    await until ("the dialog never said " + what, look, 30);
    xdotool ("key", "Return");
    await until ("the dialog did not close", () => shots.take (prefix + "-closed.png", view)
                                                    && brightness (shots.picture (prefix + "-closed.png"), view) > 0.9 * lit, 30);
}

// Deletes the current user preset: a right-click on the "+" key opens the delete dialog (its Cancel
// has the focus), Tab and Return press Delete; resolves once the dialog said the delete lasts only
// for this session and is closed again.
async function deleteCurrent (launched, name)
{
    const view = launched.view;
    const prefix = "delete-" + name.replace (/\W/g, "-");
    const shot = (file) => shots.take (file, view) ? shots.picture (file) : null;
    const lit = brightness (shot (prefix + "-start.png"), view);
    xdotool ("mousemove", ...centreOf (onScreen (view, saveKey)));
    xdotool ("click", 3);

    let opening = null;
    await until ("the delete dialog did not open and come to rest", () =>
    {
        const now = shot (prefix + "-dialog.png");
        const still = now !== null && brightness (now, view) < 0.7 * lit && opening !== null && changedPixels (opening, now, view) < 100;
        opening = now;
        return still;
    }, 30);
    xdotool ("key", "Tab");
    xdotool ("key", "Return");
    await noticeThenClose (launched, prefix, lit, "\"" + name + "\" is deleted for this session only");
}

// Options > Reset to default state, from the menu of the window's title bar; resolves once the new
// editor's page shows the faceplate.
async function resetToDefaultState (launched)
{
    const before = webViewProcesses (launched.program.pid);
    const frame = windowGeometry (launched.window);
    xdotool ("mousemove", frame.X + 37, frame.Y + 14);
    xdotool ("click", 1);
    const menu = windowGeometry (await until ("the Options menu never opened", () => visibleWindow ("^menu$"), 20));
    // Its last item.
    xdotool ("mousemove", menu.X + Math.round (menu.WIDTH / 2), menu.Y + menu.HEIGHT - 10);
    await sleep (300 * timeScale);
    xdotool ("click", 1);
    await until ("no new editor's page was set up", () =>
    {
        const now = webViewProcesses (launched.program.pid);
        return now.helper !== null && now.helper !== before.helper && now.connected;
    }, 60);
    await faceplateShown (launched, shots, "reset.png");
}

const cases = {
    web: killed ("web"),
    helper: killed ("helper"),
    deleted: {
        prepare: (home) => writePresets (home, mine.slice (0, -1) + ", junk"),
        play: async (launched, home) =>
        {
            await faceplateShown (launched, shots, "start.png");
            await save (launched, home, "Mix 1", false);
            await deleteCurrent (launched, "Mix 1");
            say ("\"Mix 1\" saved and deleted for this session");
            writePresets (home, mine);
            await save (launched, home, "Mix 2", true);
        },
        check: (home) =>
        {
            const file = presets (home);
            assert.deepEqual (Object.keys (file), ["Mix 1", "Keep", "Mix 2"]);
            assert.deepEqual ([file["Mix 1"], file.Keep], [{ v: { heat: 77 } }, { v: { heat: 1 } }], "the user's own presets as they were");
            return "the mended file holds " + JSON.stringify (Object.keys (file)) + ", \"Mix 1\" with heat 77";
        }
    },
    reset: {
        prepare: (home) => writePresets (home, "{\"Kept\":{},\"Half wri"),
        play: async (launched, home) =>
        {
            await faceplateShown (launched, shots, "start.png");
            await save (launched, home, "Held One", false);
            await resetToDefaultState (launched);
            say ("reset to the default state: a new editor shows the faceplate");
            writePresets (home, kept);
            await save (launched, home, "After Reset", true);
        },
        check: (home) =>
        {
            assert.deepEqual (presetNames (home), ["Kept", "Held One", "After Reset"]);
            return "after the reset the mended file holds " + JSON.stringify (presetNames (home));
        }
    },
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
            assert.deepEqual (presetNames (home), ["nul\u0000name", "Later"]);
            return "heat " + heat + " in the saved state; the file holds " + JSON.stringify (presetNames (home));
        }
    },
    fifo: {
        signal: "SIGTERM",
        prepare: (home) =>
        {
            fs.mkdirSync (path.dirname (presetsFile (home)), { recursive: true });
            execFileSync ("mkfifo", [presetsFile (home)]);
        },
        play: async (launched, home) =>
        {
            await faceplateShown (launched, shots, "start.png");
            say ("the faceplate shows with a pipe where the preset file belongs");
            await save (launched, home, "Piped", false);
        },
        check: (home) =>
        {
            assert.ok (fs.statSync (presetsFile (home)).isFIFO(), "the pipe is left as it was");
            return "the save was kept for this session, SIGTERM quit the program, the pipe is still a pipe";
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

// One run that ends with a signal instead of the window's close button: the program must still quit
// with status 0. Any failure is printed and ends the process with status 1.
async function playUntilSignal (steps)
{
    const home = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-presets-kept-" + kind + "-home-"));
    let launched = null;

    try
    {
        steps.prepare (home);
        launched = launchStandalone (app, home, path.join (outputDir, "program.log"));
        await steps.play (launched, home);
        launched.program.kill (steps.signal);
        const limit = new Promise ((resolve) => setTimeout (resolve, 60000 * timeScale, "still running after " + 60 * timeScale + " s").unref());
        assert.equal (await Promise.race ([launched.exited, limit]), 0, steps.signal + ": the program quit cleanly");
        say (steps.check (home));
    }
    catch (error)
    {
        console.error (error);
        process.exitCode = 1;
    }
    finally
    {
        if (launched !== null && launched.program.exitCode === null)
            launched.program.kill ("SIGKILL");

        fs.rmSync (home, { recursive: true, force: true });
    }
}

assert.ok (cases[kind], "no case " + kind);

if (cases[kind].signal)
{
    playUntilSignal (cases[kind]);
}
else
{
    playStandalone (app, outputDir, "presets-kept-" + kind, {
        prepare: (home) => { cases[kind].prepare (home); return home; },
        play: (launched, home) => cases[kind].play (launched, home),
        check: (home) => cases[kind].check (home)
    });
}
