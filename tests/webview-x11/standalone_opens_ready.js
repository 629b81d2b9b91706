"use strict";
// The real standalone program under a virtual display, started as a user starts it, with or
// without a window manager (openbox), and never clicked:
// - from the moment its window is mapped until the faceplate shows, no frame is lighter than
//   the page's own dark grounds: the window's mean luminance stays below `lightFrame` (with the
//   view's ground it reads 0.11, with the plate's 0.13; GTK's dark grey read 0.24 there and
//   the light grey of its default theme 0.92);
// - the web view has the X keyboard focus, and the first Tab draws the page's focus outline on
//   the faceplate's first hotspot, the meter glass;
// - once another window has had the keyboard and the program's window is active again, the
//   page has the keyboard back and the next Tab moves the outline on;
// - the circuit select's own list, opened from the keyboard, is dark like the page: its mean
//   luminance stays below `darkList`.
//   node standalone_opens_ready.js APP SCREENSHOT_TOOL FIRST_FRAMES_TOOL OUTPUT_FOLDER [openbox]
const assert = require ("node:assert/strict");
const path = require ("path");
const { spawn } = require ("child_process");
const { until } = require ("../page/harness/until.js");
const { xdotool, visibleWindow, visibleWindowsOfClass, onScreen, near, windowGeometry, screenshots, faceplateShown, playStandalone } = require ("./standalone-window.js");
const { startOpenbox } = require ("./window-manager.js");

const [app, screenshotTool, framesTool, outputDir] = process.argv.slice (2, 6).map ((p) => path.resolve (p));
const windowManager = process.argv[6] === "openbox";
const shots = screenshots (screenshotTool, outputDir);

const lightFrame = 0.15;
// The list in GTK's dark theme reads about 0.23 (its chosen row is a light blue); in the default
// theme, white, well above this.
const darkList = 0.5;
// A faceplate hotspot's focus outline, and the plate boxes the checks look at.
const hotspotRing = "ffe3a8";
const leastRingPixels = 40;
const meterGlass = { x: 1097, y: 200, width: 447, height: 355 };
const circuit = { x: 157, y: 312, width: 235, height: 46 };

const say = (text) => console.log (text);
const keyboardWindow = () => Number (xdotool ("getwindowfocus", "-f"));

// Watches the window from its mapping to the faceplate: resolves to the frames seen, each
// { ms, luminance, colours }, and whether the faceplate showed.
function watchFirstFrames ()
{
    const watcher = spawn (framesTool, ["TORVEL", "first-frames", "120"], { cwd: outputDir, stdio: ["ignore", "pipe", "inherit"] });
    let printed = "";
    watcher.stdout.on ("data", (chunk) => { printed += chunk; });

    return new Promise ((resolve) => watcher.on ("exit", (code) =>
    {
        const frames = [...printed.matchAll (/^frame (\d+) ([\d.]+) (\d+)$/gm)]
                           .map ((m) => ({ ms: Number (m[1]), luminance: Number (m[2]), colours: Number (m[3]) }));
        resolve ({ frames, pictureShown: code === 0, printed });
    }));
}

// After a key: the focus outline stands still on the screen where `accept (box)` wants it, and
// the web view has the keyboard. Resolves to the outline's box.
async function ringAfter (key, view, what, accept)
{
    const viewBox = { x: view.x, y: view.y, width: view.width, height: view.height };
    let last = null;
    xdotool ("key", key);

    await until (what, () =>
    {
        const ring = shots.probe (viewBox, hotspotRing);
        const steady = ring && ring.count >= leastRingPixels && near (ring.span, last, 0) && accept (ring.span);
        last = ring && ring.span;
        return steady && keyboardWindow() === view.id;
    }, 20).catch ((error) =>
    {
        shots.probe (viewBox, hotspotRing, what.replace (/\W+/g, "-") + ".png");
        throw error;
    });

    return last;
}

// The audio settings window, opened with the mouse from the notice's "Settings..." and closed
// with Escape; with no window manager nothing activates the program's window again, so the
// check does what one would.
async function anotherWindowHadTheKeyboard (launched)
{
    const frame = windowGeometry (launched.window);
    const settingsWindow = () => visibleWindow ("Audio/MIDI Settings");
    xdotool ("mousemove", frame.X + frame.WIDTH - 45, frame.Y + 45);
    xdotool ("click", 1);
    xdotool ("mousemove", 2, 2);
    const settings = await until ("the audio settings window never opened", settingsWindow, 20);

    if (! windowManager)
        xdotool ("windowfocus", settings);

    await until ("the audio settings window never had the keyboard", () => keyboardWindow() !== launched.view.id, 20);
    xdotool ("key", "Escape");
    await until ("the audio settings window stayed open", () => settingsWindow() === "", 20);

    if (! windowManager)
        xdotool ("windowfocus", launched.window);
}

// The circuit select's own list, opened with Space once Tab has reached the select: resolves
// to its mean luminance.
async function circuitListLuminance (launched, from)
{
    const view = launched.view;
    const select = onScreen (view, circuit);
    let ring = from;

    for (let tabs = 0; ! near (ring, select, 6); ++tabs)
    {
        assert.ok (tabs < 40, "Tab reached the circuit select");
        ring = await ringAfter ("Tab", view, "Tab towards the circuit select", (box) => ! near (box, ring, 0));
    }

    const lists = () => visibleWindowsOfClass ("torvel-webview-helper").filter ((id) => id !== view.id);
    const before = new Set (lists());
    xdotool ("key", "space");
    const list = await until ("Space on the circuit select opened no list", () => lists().find ((id) => ! before.has (id)), 20);
    const box = windowGeometry (list);
    const shown = await until ("the list never drew", () => { const p = shots.probe ({ x: box.X, y: box.Y, width: box.WIDTH, height: box.HEIGHT }, "000000", "circuit-list.png"); return p && p.colours > 2 && p; }, 20);
    xdotool ("key", "Escape");
    await until ("Escape left the list open", () => ! lists().includes (list), 20);
    return shown.luminance;
}

async function main ()
{
    if (windowManager)
        await startOpenbox (outputDir);

    xdotool ("mousemove", 2, 2); // the pointer away from where the window opens

    await playStandalone (app, outputDir, "opens-ready" + (windowManager ? "-openbox" : ""), {
        prepare: () => watchFirstFrames(),

        play: async (launched, watching) =>
        {
            const watched = await watching;
            assert.ok (watched.pictureShown, "the window showed the faceplate:\n" + watched.printed);
            // The last frame is the faceplate itself.
            const light = watched.frames.slice (0, -1).filter ((f) => f.luminance >= lightFrame);
            assert.deepEqual (light, [], "no frame from the window's mapping to the faceplate is light (the lightest is "
                                         + path.join (outputDir, "first-frames", "lightest.png") + "):\n" + watched.printed);

            await faceplateShown (launched, shots, "faceplate.png");
            const view = launched.view;
            await until ("the web view never had the keyboard", () => keyboardWindow() === view.id, 20);
            const glass = onScreen (view, meterGlass);
            const first = await ringAfter ("Tab", view, "the first Tab drew no outline on the meter glass", (box) => near (box, glass, 4));

            await anotherWindowHadTheKeyboard (launched);
            await until ("the page never had the keyboard back", () => keyboardWindow() === view.id, 20);
            const next = await ringAfter ("Tab", view, "after the other window, Tab did not move the outline on", (box) => ! near (box, first, 0));

            const listLuminance = await circuitListLuminance (launched, next);
            assert.ok (listLuminance < darkList, "the circuit select's list is dark: mean luminance " + listLuminance);
            return { frames: watched.frames, listLuminance };
        },

        check: (home, played) => played.frames.length - 1 + " frames before the faceplate, the lightest "
                                 + Math.max (...played.frames.slice (0, -1).map ((f) => f.luminance)) + "; the first Tab outlined the meter glass"
                                 + "; the circuit list's luminance " + played.listLuminance + (windowManager ? "; under openbox" : "")
    });
}

main().catch ((error) =>
{
    console.error (error);
    process.exit (1);
});
