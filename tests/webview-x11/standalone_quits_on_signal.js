"use strict";
// The real standalone program under a virtual display, ended by a signal as the end of a desktop
// session, a service manager, Ctrl+C in a terminal or the closing of that terminal ends it:
// SIGTERM, SIGINT and SIGHUP each quit it as its window's close button does. A closing terminal
// hangs up every process of the job it started, so SIGHUP goes to the program and its web view
// helper at once. From a fresh home (no settings file yet) a click on the faceplate's Gain Match
// key turns it off; after the signal the program has quit with status 0, no web view helper it
// started is left, and the settings file it wrote holds the change.
//   node standalone_quits_on_signal.js APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { execFileSync } = require ("child_process");
const { until, timeScale } = require ("../page/harness/until.js");
const { xdotool, sleep, savedParameter, onScreen, centreOf, screenshots, changedPixels, launchStandalone,
        faceplateShown } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
const shots = screenshots (screenshotTool, outputDir);

// The Gain Match key in plate pixels; it is on by default.
const gainMatchKey = { x: 1153, y: 75, width: 166, height: 40 };

// The web view helpers the program started, by process id.
function helpersOf (pid)
{
    try
    {
        return execFileSync ("pgrep", ["-P", String (pid), "-x", "torvel-webview-"], { encoding: "utf8" }).split (/\s+/).filter (Boolean).map (Number);
    }
    catch (error)
    {
        return [];
    }
}

// The web view helpers running with this home, whoever their parent is now: a helper started
// in place of one that died has another process id.
function helpersWithHome (home)
{
    return fs.readdirSync ("/proc").filter ((entry) => /^[0-9]+$/.test (entry)).filter ((pid) =>
    {
        try
        {
            return fs.readFileSync (path.join ("/proc", pid, "comm"), "utf8").trim() === "torvel-webview-"
                && fs.readFileSync (path.join ("/proc", pid, "environ"), "utf8").split ("\0").includes ("HOME=" + home);
        }
        catch (error)
        {
            return false;   // ended meanwhile
        }
    }).map (Number);
}

function running (pid)
{
    try
    {
        process.kill (pid, 0);
        return true;
    }
    catch (error)
    {
        return false;
    }
}

// Turns Gain Match off with a click and waits until the key is drawn off and stands still.
async function switchGainMatchOff (launched, name)
{
    await faceplateShown (launched, shots, name + "-before.png");
    const key = onScreen (launched.view, gainMatchKey);
    assert.ok (shots.take (name + "-before.png", key));
    const before = shots.picture (name + "-before.png");
    const [x, y] = centreOf (key);
    xdotool ("mousemove", x, y);
    xdotool ("click", 1);
    xdotool ("mousemove", launched.view.x + 5, launched.view.y + 5);

    let previous = null;
    await until ("the Gain Match key was not drawn off", () =>
    {
        if (! shots.take (name + "-after.png", key))
            return false;

        const picture = shots.picture (name + "-after.png");
        const still = previous !== null && changedPixels (previous, picture, key) === 0;
        previous = picture;
        return still && changedPixels (before, picture, key) > 50;
    }, 30);

    // The page sent the change before it drew it; a moment for the program to take it in.
    await sleep (500 * timeScale);
}

async function quitsOn (signal)
{
    const name = signal.toLowerCase();
    const home = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-" + name + "-home-"));
    let launched = null;

    try
    {
        launched = launchStandalone (app, home, path.join (outputDir, name + "-program.log"));
        await switchGainMatchOff (launched, name);
        const helpers = helpersOf (launched.program.pid);
        assert.equal (helpers.length, 1, "one web view helper runs");
        assert.equal (fs.existsSync (path.join (home, ".config", "TORVEL.settings")), false, "no settings file before the signal");

        launched.program.kill (signal);

        if (signal === "SIGHUP")
            process.kill (helpers[0], signal);

        const limit = new Promise ((resolve) => setTimeout (resolve, 60000 * timeScale, "still running after " + 60 * timeScale + " s").unref());
        assert.equal (await Promise.race ([launched.exited, limit]), 0, signal + ": the program quit cleanly");
        assert.equal (running (helpers[0]), false, signal + ": the web view helper ended with the program");
        assert.deepEqual (helpersWithHome (home), [], signal + ": no web view helper the program started is left");
        assert.equal (savedParameter (home, "gainmatch"), 0, signal + ": the saved state holds the change");
        console.log (signal + ": quit with status 0, the helper ended, Gain Match off saved");
    }
    finally
    {
        if (launched !== null && launched.program.exitCode === null)
            launched.program.kill ("SIGKILL");

        fs.rmSync (home, { recursive: true, force: true });
    }
}

(async () =>
{
    fs.mkdirSync (outputDir, { recursive: true });

    for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"])
        await quitsOn (signal);
}) ().catch ((error) =>
{
    console.error (error);
    process.exit (1);
});
