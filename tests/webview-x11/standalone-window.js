"use strict";
// The real standalone program under a virtual display, for the checks that play it with real X
// input: starting it in a home of its own, finding its web view and plate boxes on the screen,
// screenshots, closing it with its window's close button as a user does (it saves its state on
// the way out), and reading the state it saved.
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { spawn, execFileSync } = require ("child_process");
const { readPng } = require ("../page/harness/png-pixels.js");
const { until, timeScale } = require ("../page/harness/until.js");

const xdotool = (...args) => execFileSync ("xdotool", args.map (String), { encoding: "utf8" }).trim();
const sleep = (ms) => new Promise ((resolve) => setTimeout (resolve, ms));
const windowLookup = path.join (__dirname, "..", "support", "x11_windows.py");
// Debian's python3 (a python3 of another installation on the PATH may start slowly).
const python = process.env.TORVEL_SYSTEM_PYTHON || "/usr/bin/python3";

// The display's windows whose name (and class) hold the given patterns, as xdotool's search
// matches them (regular expressions, upper and lower case alike), depth first: each
// { id, x, y, width, height, name }, its place on the screen. Only viewable windows, unless
// `all`. Other clients' windows may come and go meanwhile: the lookup asks the server about
// each window on its own and takes one that went as gone (tests/support/x11_windows.py), where
// `xdotool search` and `xwininfo -root -tree` fail as a whole.
function windowsMatching ({ name, windowClass, all = false } = {})
{
    const args = [windowLookup];

    if (name !== undefined)
        args.push ("--name", name);

    if (windowClass !== undefined)
        args.push ("--class", windowClass);

    if (all)
        args.push ("--all");

    let printed;

    try
    {
        printed = execFileSync (python, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    }
    catch (error)
    {
        if (error.status === 1)
            return [];

        throw new Error ("the window lookup failed (status " + error.status + "): " + String (error.stderr || error.message).trim());
    }

    return printed.split ("\n").filter ((line) => line !== "").map ((line) =>
    {
        const [id, x, y, width, height, ...name] = line.split (" ");
        return { id: Number (id), x: Number (x), y: Number (y), width: Number (width), height: Number (height), name: name.join (" ") };
    });
}

// The first visible window whose name matches `namePattern`, by its X id; "" when there is none.
function visibleWindow (namePattern)
{
    const found = windowsMatching ({ name: namePattern });
    return found.length > 0 ? String (found[0].id) : "";
}

// The X ids of the visible windows whose class matches `classPattern` (a program's popups among them).
const visibleWindowsOfClass = (classPattern) => windowsMatching ({ windowClass: classPattern }).map ((w) => w.id);

// The heat knob's copper cap in plate pixels: a picture of many colours once the faceplate is drawn.
const heatCap = { x: 162, y: 536, width: 110, height: 110 };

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

// The plug-in state the program saved in its settings file: filterState holds the binary XML
// (an 8-byte header, then the text).
function savedStateXml (home)
{
    const settings = fs.readFileSync (path.join (home, ".config", "TORVEL.settings"), "utf8");
    const state = /name="filterState" val="([^"]+)"/.exec (settings);
    assert.ok (state, "the program saved its state:\n" + settings);
    return fromFrameworkBase64 (state[1]).subarray (8).toString ("utf8");
}

// One parameter's value in the state the program saved, as a number.
function savedParameter (home, id)
{
    const value = new RegExp (`<PARAM id="${id}" value="([^"]+)"`).exec (savedStateXml (home));
    assert.ok (value, id + " in the saved state");
    return Number (value[1]);
}

// The web view's window: the helper's plug, its X id and its place on the screen; null while
// there is none. `seen` (an array), when given, gets every window of the helper's name found.
function webViewBox (seen)
{
    const helpers = windowsMatching ({ name: "^torvel-webview-helper$" });

    if (seen)
        seen.splice (0, seen.length, ...helpers);

    const plug = helpers.find ((w) => w.width > 100);
    return plug ? { id: plug.id, width: plug.width, height: plug.height, x: plug.x, y: plug.y } : null;
}

// A window's place on the screen: { X, Y, WIDTH, HEIGHT }.
function windowGeometry (window)
{
    const shell = Object.fromEntries (xdotool ("getwindowgeometry", "--shell", window).split ("\n").map ((l) => l.split ("=")));
    return { X: Number (shell.X), Y: Number (shell.Y), WIDTH: Number (shell.WIDTH), HEIGHT: Number (shell.HEIGHT) };
}

// A plate box on the screen: the page shows the plate at the web view's width, centred.
function onScreen (view, box)
{
    const scale = Math.min (view.width / 1586, view.height / 992);
    const left = view.x + (view.width - 1586 * scale) / 2, top = view.y + (view.height - 992 * scale) / 2;
    return { x: Math.round (left + box.x * scale), y: Math.round (top + box.y * scale),
             width: Math.round (box.width * scale), height: Math.round (box.height * scale) };
}

// The middle of a box on the screen, in whole pixels: [x, y].
const centreOf = (box) => [box.x + Math.round (box.width / 2), box.y + Math.round (box.height / 2)];

// Whether two boxes on the screen lie within `slack` pixels of each other on every side.
const near = (a, b, slack) => a && b && ["x", "y", "width", "height"].every ((k) => Math.abs (a[k] - b[k]) <= slack);

// Screenshots written as PNG files into one folder. `take` is false when there is no
// screenshot. (The tool also judges a region against a plain colour: its verdict is not needed.)
// `probe (box, colour, file)` is what the screen shows in a box as the tool counts it, writing
// no file unless one is named (quicker, for waits): { colours, hash, luminance } of its sampled
// pixels, and the pixels of exactly one colour (a focus outline's, say) with their span; null
// without a screenshot.
function screenshots (tool, folder)
{
    function run (name, colour, box)
    {
        try
        {
            return execFileSync (tool, [name, colour, box.x, box.y, box.width, box.height].map (String), { cwd: folder, encoding: "utf8" });
        }
        catch (error)
        {
            return error.status === 1 ? String (error.stdout || "") : null;
        }
    }

    function probe (box, colour = "000000", file = "-")
    {
        const printed = run (file, colour, box) || "";
        const sampled = /(\d+) colours, region hash (\w+)/.exec (printed);
        const light = /mean luminance ([\d.]+)/.exec (printed);
        const exact = /(\d+) pixels are exactly #\w+, spanning (-?\d+) (-?\d+) (\d+) (\d+)/.exec (printed);

        if (! sampled || ! light || ! exact)
            return null;

        const [x, y, width, height] = exact.slice (2).map (Number);
        return { colours: Number (sampled[1]), hash: sampled[2], luminance: Number (light[1]), count: Number (exact[1]),
                 span: Number (exact[1]) > 0 ? { x, y, width, height } : null };
    }

    return { take: (name, box) => run (name, "000000", box) !== null, picture: (name) => readPng (path.join (folder, name)), probe };
}

// The screenshot tool kept running (its --serve mode), for a check that looks at the screen after
// every key: a look costs no program start, which on a loaded machine is most of a look's time.
//   const screen = screenServer (tool, folder);
//   await screen.look (file, colour, box)  // { printed, status }: what the tool prints and its status
//   await screen.focus()                   // the X window with the keyboard focus
//   await screen.visible (name)            // ids of the mapped windows named exactly `name`
//   screen.close()
function screenServer (tool, folder)
{
    fs.mkdirSync (folder, { recursive: true });
    const server = spawn (tool, ["--serve"], { cwd: folder, stdio: ["pipe", "pipe", "inherit"] });
    const pending = [];
    let text = "", ended = null;

    // Between requests the server keeps no test alive.
    const hold = (on) => [server, server.stdin, server.stdout].forEach ((handle) => on ? handle.ref() : handle.unref());
    hold (false);

    server.stdin.on ("error", () => {}); // a server that ended: its "exit" below says so
    server.stdout.setEncoding ("utf8");
    server.stdout.on ("data", (chunk) =>
    {
        text += chunk;
        let end;

        // An answer ends with its status, focus or windows line.
        while (pending.length > 0 && (end = /^(exit|focus|visible)\b.*\n/m.exec (text)) !== null)
        {
            const answer = text.slice (0, end.index + end[0].length);
            text = text.slice (answer.length);
            pending.shift().resolve (answer);
        }

        hold (pending.length > 0);
    });
    const end = (why) =>
    {
        ended = new Error ("the screenshot tool " + why);
        pending.splice (0).forEach ((request) => request.reject (ended));
    };
    server.on ("exit", (code) => end ("ended (status " + code + ")"));
    server.on ("error", (error) => end ("did not start: " + error.message));

    function ask (line)
    {
        if (ended !== null)
            return Promise.reject (ended);

        return new Promise ((resolve, reject) =>
        {
            pending.push ({ resolve, reject });
            hold (true);
            server.stdin.write (line + "\n");
        });
    }

    return {
        look: async (file, colour, box) =>
        {
            const answer = await ask ([file, colour, box.x, box.y, box.width, box.height].join (" "));
            return { printed: answer, status: Number (/^exit (\d+)$/m.exec (answer)[1]) };
        },
        focus: async () => Number (/^focus (\d+)/m.exec (await ask ("focus"))[1]),
        visible: async (name) => (await ask ("visible " + name)).trim().split (/\s+/).slice (1),
        close: () => server.stdin.end()
    };
}

function distinctColours (picture, box)
{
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

// The faceplate's save key ("+"), in plate pixels.
const saveKey = { x: 1076, y: 12, width: 57, height: 46 };

// The mean brightness of a box, sampled: the modal dialog's backdrop darkens the faceplate.
function brightness (picture, box)
{
    let sum = 0, n = 0;

    for (let y = box.y; y < box.y + box.height; y += 4)
        for (let x = box.x; x < box.x + box.width; x += 4, ++n)
            sum += picture.at (x, y).reduce ((a, v) => a + v, 0) / 3;

    return sum / Math.max (1, n);
}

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

// Opens the save dialog with a click on the faceplate's "+" key (again every 5 s while it stays
// shut, for a page that is still loading), waits until it has opened over the darkened faceplate
// and come to rest (two looks in a row differ in no more pixels than its name field's blinking
// caret has), and types `name` into the field, which has the focus; Return is the caller's.
// `look (picture)` sees every screenshot taken (files named after `prefix`). Resolves to the
// faceplate's brightness before the dialog opened.
async function typeIntoSaveDialog (launched, shots, name, prefix, look = () => {})
{
    const view = launched.view;
    const shot = (file) =>
    {
        const picture = shots.take (file, view) ? shots.picture (file) : null;

        if (picture)
            look (picture);

        return picture;
    };
    const lit = brightness (shot (prefix + "-start.png"), view);
    let clicked = 0, seen = null;
    const dialogOpen = () =>
    {
        const picture = shot (prefix + "-dialog.png");
        seen = picture && brightness (picture, view);

        if (picture && seen < 0.7 * lit)
            return true;

        if (Date.now() - clicked > 5000 * timeScale)
        {
            xdotool ("mousemove", ...centreOf (onScreen (view, saveKey)));
            xdotool ("click", 1);
            clicked = Date.now();
        }

        return false;
    };

    await until ("the save dialog did not open", dialogOpen, 60).catch ((error) =>
    {
        throw new Error (error.message + "; the faceplate's brightness " + (seen === null ? "never read" : "last " + seen.toFixed (1))
                         + ", " + lit.toFixed (1) + " before the click (the dialog darkens it below 70 %)");
    });
    let opening = shot (prefix + "-dialog.png");
    await until ("the save dialog did not come to rest", () =>
    {
        const now = shot (prefix + "-dialog.png");
        const still = opening !== null && now !== null && changedPixels (opening, now, view) < 100;
        opening = now;
        return still;
    }, 30);
    xdotool ("type", "--delay", 60, name);
    return lit;
}

// Starts the program with `home` as its home and its output in `logFile`: { program, exited }.
function launchStandalone (app, home, logFile)
{
    const log = fs.openSync (logFile, "w");
    const program = spawn (app, [], { env: Object.assign ({}, process.env, { HOME: home, XDG_CONFIG_HOME: "" }), stdio: ["ignore", log, log] });
    return { program, exited: new Promise ((resolve) => program.on ("exit", (code) => resolve (code))) };
}

// Waits for the program's window and the faceplate drawn in it: the heat cap shows a picture, not
// one plain colour (the web view's own ground, the editor's or the plate canvas's before its
// first frame). The web view is looked for afresh each time: the window may still move while the
// program starts. Sets `window` and `view` of the launched program; resolves to the heat cap's box.
// A wait that ends says what it saw last.
async function faceplateShown (launched, shots, shotName)
{
    launched.window = await until ("no TORVEL window appeared", () => visibleWindow ("^TORVEL$"), 30).catch ((error) =>
    {
        const shown = windowsMatching().filter ((w) => w.name !== "").map ((w) => JSON.stringify (w.name));
        throw new Error (error.message + "; the named windows shown then: " + (shown.join (", ") || "none"));
    });
    let cap = null, colours = null;
    const helpers = [];
    const drawn = () =>
    {
        launched.view = webViewBox (helpers);
        cap = launched.view && onScreen (launched.view, heatCap);
        colours = cap !== null && shots.take (shotName, cap) ? distinctColours (shots.picture (shotName), cap) : null;
        return colours !== null && colours >= 40;
    };

    await until ("the faceplate never drew", drawn, 120).catch ((error) =>
    {
        throw new Error (error.message + "; the heat cap looked for at " + JSON.stringify (cap) + " (" + (colours === null ? "no screenshot"
                         : colours + " colours there") + "), the web view at " + JSON.stringify (launched.view)
                         + ", the helper's windows shown: " + JSON.stringify (helpers));
    });

    return cap;
}

// Clicks the window's own close button, drawn by the framework at the right of its title bar;
// resolves to the program's exit code.
async function closeStandalone (launched)
{
    const frame = windowGeometry (launched.window);
    xdotool ("mousemove", frame.X + frame.WIDTH - 22, frame.Y + 13);
    await sleep (200);
    xdotool ("click", 1);
    // The time limit's timer must not keep the script alive once the program has quit.
    const limit = new Promise ((resolve) => setTimeout (resolve, 60000 * timeScale, "still running after " + 60 * timeScale + " s").unref());
    return Promise.race ([launched.exited, limit]);
}

// One check of the program: `prepare (home)` fills a fresh home, the program starts in it,
// `play (launched, prepared)` plays it, the window is closed as a user closes it (the program
// must then quit cleanly), and `check (home, played, prepared)` reads what it left and returns a
// line to print. Any failure is printed and ends the process with status 1. Resolves when done,
// so a script can play the program afresh several times, one after the other.
function playStandalone (app, outputDir, name, steps)
{
    async function run ()
    {
        fs.mkdirSync (outputDir, { recursive: true });
        const home = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-" + name + "-home-"));
        let launched = null;

        try
        {
            const prepared = steps.prepare ? steps.prepare (home) : undefined;
            launched = launchStandalone (app, home, path.join (outputDir, "program.log"));
            const played = await steps.play (launched, prepared);
            assert.equal (await closeStandalone (launched), 0, "the program quit after its window was closed");
            console.log (steps.check (home, played, prepared));
        }
        finally
        {
            if (launched !== null && launched.program.exitCode === null)
                launched.program.kill ("SIGKILL");

            fs.rmSync (home, { recursive: true, force: true });
        }
    }

    return run().catch ((error) =>
    {
        console.error (error);
        process.exit (1);
    });
}

module.exports = { xdotool, sleep, visibleWindow, visibleWindowsOfClass, windowsMatching, savedStateXml, savedParameter, windowGeometry, onScreen, centreOf, near, screenshots, screenServer,
                   changedPixels, brightness, statusColoured, launchStandalone, faceplateShown, typeIntoSaveDialog,
                   playStandalone };
