// The real standalone program's window under a virtual display, seen and played from outside:
// real X input through xdotool, the web view's place on the screen, and screenshots.
"use strict";

const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { spawn, execFileSync } = require ("child_process");
const { until, timeScale } = require ("../page/harness/until.js");

const xdotool = (...args) => execFileSync ("xdotool", args.map (String), { encoding: "utf8" }).trim();
const sleep = (ms) => new Promise ((resolve) => setTimeout (resolve, ms));

// Runs the program with a fresh home folder of its own (so it never reads or writes the real
// user's settings), its output in the output folder's logName, and calls
// run ({ program, exited, home, window }) once its window has appeared (window: the X id). The
// program is killed if it still runs when run ends; the home folder is removed then.
async function withStandalone (app, outputDir, logName, run)
{
    fs.mkdirSync (outputDir, { recursive: true });
    const home = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-window-home-"));
    const log = fs.openSync (path.join (outputDir, logName), "w");
    const program = spawn (app, [], { env: Object.assign ({}, process.env, { HOME: home, XDG_CONFIG_HOME: "" }), stdio: ["ignore", log, log] });
    const exited = new Promise ((resolve) => program.on ("exit", (code) => resolve (code)));

    try
    {
        const window = await until ("no TORVEL window appeared",
                                    () => { try { return xdotool ("search", "--onlyvisible", "--name", "^TORVEL$").split ("\n")[0]; } catch (e) { return null; } }, 30);
        return await run ({ program, exited, home, window });
    }
    finally
    {
        if (program.exitCode === null)
            program.kill ("SIGKILL");

        fs.rmSync (home, { recursive: true, force: true });
    }
}

// Closes the window by its own close button, drawn by the framework at the right of its title
// bar, as a user does (the program saves its state on the way out); resolves to the program's
// exit code, or to a text when it still runs a minute later.
async function closeByItsButton (window, exited)
{
    const frame = windowGeometry (window);
    xdotool ("mousemove", frame.X + frame.WIDTH - 22, frame.Y + 13);
    await sleep (200);
    xdotool ("click", 1);
    // The time limit's timer must not keep the script alive once the program has quit.
    const limit = new Promise ((resolve) => setTimeout (resolve, 60000 * timeScale, "still running after " + 60 * timeScale + " s").unref());
    return Promise.race ([exited, limit]);
}

// The web view's window: the helper's plug, its X id and its place on the screen.
function webViewBox ()
{
    const tree = execFileSync ("xwininfo", ["-root", "-tree"], { encoding: "utf8" });

    for (const line of tree.split ("\n"))
    {
        const m = /(0x[0-9a-f]+) "torvel-webview-helper": \(.*\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)/.exec (line);

        if (m && Number (m[2]) > 100)
            return { id: Number.parseInt (m[1], 16), width: Number (m[2]), height: Number (m[3]), x: Number (m[4]), y: Number (m[5]) };
    }

    return null;
}

// A plate box on the screen: the page shows the plate at the web view's width, centred.
function onScreen (view, box)
{
    const scale = Math.min (view.width / 1586, view.height / 992);
    const left = view.x + (view.width - 1586 * scale) / 2, top = view.y + (view.height - 992 * scale) / 2;
    return { x: Math.round (left + box.x * scale), y: Math.round (top + box.y * scale),
             width: Math.round (box.width * scale), height: Math.round (box.height * scale) };
}

// A function that writes the screen to a PNG in the output folder and says whether it could.
// (The tool also judges a region against a plain colour: its verdict is not needed here.)
function screenshotter (screenshotTool, outputDir)
{
    return (name, box = { x: 0, y: 0, width: 1, height: 1 }) =>
    {
        try
        {
            execFileSync (screenshotTool, [name, "000000", box.x, box.y, box.width, box.height].map (String), { cwd: outputDir, stdio: "pipe" });
            return true;
        }
        catch (error)
        {
            return error.status === 1;
        }
    };
}

// The window's geometry on the screen: { X, Y, WIDTH, HEIGHT }.
function windowGeometry (window)
{
    const shell = Object.fromEntries (xdotool ("getwindowgeometry", "--shell", window).split ("\n").map ((l) => l.split ("=")));
    return { X: Number (shell.X), Y: Number (shell.Y), WIDTH: Number (shell.WIDTH), HEIGHT: Number (shell.HEIGHT) };
}

module.exports = { xdotool, webViewBox, onScreen, screenshotter, windowGeometry, withStandalone, closeByItsButton };
