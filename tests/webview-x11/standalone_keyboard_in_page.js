"use strict";
// The real standalone program under a virtual display, played with real X input: the keyboard
// stays in the page. From "Return to faceplate", 60 Tabs and 10 Shift+Tabs in the accessible
// list, and a whole round of the faceplate's hotspots, each leave the page's focus outline on
// the screen and the X keyboard focus in the web view, never on the window's own buttons; Enter
// after a wrap acts on the page, and leaving the list gives the focus back to the prism emblem
// that opened it. After the window's Options menu (opened with the mouse and dismissed), and
// after its audio settings window (opened and closed), the page has the keyboard with its focus
// where it was, and a click on an empty spot and Escape take the list back to the faceplate.
// The three parts play one program run, each opening the list from the help menu again: after
// the pointer has clicked in the page and left it, the outline still follows every key.
//   node standalone_keyboard_in_page.js APP SCREENSHOT_TOOL OUTPUT_FOLDER   (on an X display)
const assert = require ("node:assert/strict");
const path = require ("path");
// Waits for the program stretch by TORVEL_TIME_SCALE, a whole number set in sanitizer build trees.
const { until } = require ("../page/harness/until.js");
const { xdotool, visibleWindow, onScreen, centreOf, near, windowGeometry, screenshots, screenServer, faceplateShown, playStandalone } = require ("./standalone-window.js");

const [app, screenshotTool, outputDir] = process.argv.slice (2).map ((p) => path.resolve (p));
// Every look at the screen, the keyboard focus and the open windows goes to one running tool.
const screen = screenServer (screenshotTool, outputDir);

// The focus outlines: of the list's controls (and the help menu's buttons), of a faceplate hotspot.
const listRing = "fbce92";
const hotspotRing = "ffe3a8";
const leastRingPixels = 40;
// The help menu's panel ground: many pixels of it once the menu is open.
const menuGround = "19191c";
// Plate boxes: the prism emblem (opens the help menu), the first hotspot of the faceplate's
// order and the maker's lettering (no control: it tells the faceplate from the list).
const prism = { x: 56, y: 11, width: 97, height: 89 };
const meterGlass = { x: 1097, y: 200, width: 447, height: 355 };
const lettering = { x: 162, y: 15, width: 437, height: 31 };


// What the screen shows in a box, as the screenshot tool counts it (writing no file, for speed):
// { colours, hash } of its sampled pixels, and the pixels of exactly one colour with their span.
async function probe (box, colour = "000000", file = "-")
{
    const { printed } = await screen.look (file, colour, box);
    const sampled = /(\d+) colours, region hash (\w+)/.exec (printed);
    const exact = /(\d+) pixels are exactly #\w+, spanning (-?\d+) (-?\d+) (\d+) (\d+)/.exec (printed);

    if (! sampled || ! exact)
        return null;

    const [x, y, width, height] = exact.slice (2).map (Number);
    return { colours: Number (sampled[1]), hash: sampled[2], count: Number (exact[1]), span: Number (exact[1]) > 0 ? { x, y, width, height } : null };
}

// Progress, shown at once (also when CTest ends the test for running too long).
const say = (text) => console.log (text);
const keyboardWindow = () => screen.focus();
const menuOpen = async () => (await screen.visible ("menu")).length > 0;
// How often a check after a key looks again: each look is cheap, and the page answers a key in a frame.
const lookEveryMs = 20;

// The program's window once the faceplate is drawn, with what the checks do in it. A key check
// that fails is collected in problems and the run goes on, up to a few (each waits its time out);
// a problem's screen is kept under the name of the part then playing.
async function openedWindow (launched)
{
    const view = launched.view;
    const letters = onScreen (view, lettering);
    let previous = null;

    // At rest: the lettering the same in two looks in a row.
    const faceplateLetters = await until ("the faceplate never came to rest", async () =>
    {
        const now = await probe (letters);
        const still = now && previous && now.hash === previous.hash;
        previous = now;
        return still && now.hash;
    }, 60);

    const viewBox = { x: view.x, y: view.y, width: view.width, height: view.height };
    const problems = [];
    xdotool ("mousemove", 2, 2); // no tooltip over the page

    const w = {
        view, problems, part: "", program: launched.program, window: launched.window, frame: windowGeometry (launched.window),
        showsFaceplate: async () => { const p = await probe (letters); return p !== null && p.hash === faceplateLetters; },
        keyboardInPage: async () => (await keyboardWindow()) === view.id,
        // A spot of the list with no control: the middle of its footer.
        emptySpot: [view.x + Math.round (view.width / 2), view.y + view.height - 22],

        // After a key: the page's focus outline of that colour stands still on the screen where
        // `accept (box)` wants it (by default: anywhere but where it was before the key, so a
        // busy machine's late frame is not taken for the key's), and the X keyboard focus is in
        // the web view. Resolves to the outline's box.
        async ringAfter (key, colour, what, accept = null)
        {
            const before = await probe (viewBox, colour);
            const wanted = accept || ((box) => ! near (box, before && before.span, 0));
            xdotool ("key", key);
            let last = null, ring = null;

            try
            {
                await until (what, async () =>
                {
                    ring = await probe (viewBox, colour);
                    const steady = ring && ring.count >= leastRingPixels && near (ring.span, last, 0) && wanted (ring.span);
                    last = ring && ring.span;
                    return steady && await w.keyboardInPage() && ! await menuOpen();
                }, 20, lookEveryMs);
            }
            catch (error)
            {
                problems.push (error.message + " (outline pixels " + (ring ? ring.count : "none") + ", keyboard at window "
                               + await keyboardWindow() + ", the web view is " + view.id + (await menuOpen() ? ", the Options menu is open" : "")
                               + "; the screen: " + w.part + "-problem-" + (problems.length + 1) + ".png)");
                say ("FAIL " + problems[problems.length - 1]);
                await probe (viewBox, colour, w.part + "-problem-" + problems.length + ".png");

                if (problems.length >= 3)
                    assert.fail (problems.join ("\n"));
            }

            return last;
        },

        // From the prism emblem's help menu by the keyboard; resolves to the outline's box on
        // "Return to faceplate", which has the focus.
        async openList ()
        {
            xdotool ("mousemove", ...centreOf (onScreen (view, prism)));
            xdotool ("click", 1);
            xdotool ("mousemove", 2, 2);
            await until ("the help menu never opened", async () => { const p = await probe (viewBox, menuGround); return p && p.count > 3000; }, 20, lookEveryMs);
            await w.ringAfter ("Tab", listRing, "Tab never reached \"Accessible control list\"");
            const atReturn = (box) => box.y - view.y < 60 && box.x - view.x < 300;
            const ret = await w.ringAfter ("Return", listRing, "the list never opened with \"Return to faceplate\" focused", atReturn);
            assert.ok (ret && atReturn (ret), "\"Return to faceplate\" has the focus: " + JSON.stringify (ret));
            return ret;
        },

        // The page has the keyboard and its outline is on that box.
        async focusBackOn (box, what)
        {
            await until (what, async () => { const p = await probe (viewBox, listRing); return p && await w.keyboardInPage() && near (p.span, box, 1); }, 20, lookEveryMs);
        },

        // A click on the list's empty spot, then Escape: the faceplate shows.
        async clickAndEscape (what)
        {
            xdotool ("mousemove", ...w.emptySpot);
            xdotool ("click", 1);
            xdotool ("mousemove", 2, 2);
            xdotool ("key", "Escape");
            await until (what, w.showsFaceplate, 20, lookEveryMs);
        }
    };

    return w;
}

// The list: from "Return to faceplate" 60 Tabs (the first wraps to the list's first control)
// and 10 Shift+Tabs, then Shift+Tab on over the wrap back to "Return to faceplate": Enter there
// shows the faceplate. The faceplate, where the focus went back to the prism emblem: Tab round a
// whole cycle of the hotspots back to the emblem. Right after the wrap the meter glass, the
// first hotspot, has the focus: Enter acts on it (clears the peak holds), and Shift+Tab back
// over the wrap and Tab forward over it again land on the last hotspot and on the glass.
async function listAndFaceplate (w)
{
    const returnBox = await w.openList();

    for (let i = 1; i <= 60; ++i)
        await w.ringAfter ("Tab", listRing, "list, Tab " + i + ": the outline stayed on the page");

    for (let i = 1; i <= 10; ++i)
        await w.ringAfter ("shift+Tab", listRing, "list, Shift+Tab " + i + ": the outline stayed on the page");

    let back = 0;

    while (back < 120 && ! near (await w.ringAfter ("shift+Tab", listRing, "list, Shift+Tab to the return button"), returnBox, 1))
        ++back;

    assert.ok (back < 120, "Shift+Tab came round to \"Return to faceplate\"");
    xdotool ("key", "Return");
    await until ("Enter on \"Return to faceplate\" did not show the faceplate", w.showsFaceplate, 20, lookEveryMs);
    assert.ok (! await menuOpen() && w.program.exitCode === null && await w.keyboardInPage(),
               "Enter after the wrap opened no window menu, closed nothing and left the keyboard in the page");

    const glass = onScreen (w.view, meterGlass), emblem = onScreen (w.view, prism);
    let hotspots = 0, wrapped = false, ring = null;

    do
    {
        ring = await w.ringAfter ("Tab", hotspotRing, "faceplate, Tab " + ++hotspots + ": the outline stayed on the page");

        if (! wrapped && near (ring, glass, 4))
        {
            wrapped = true;
            const onGlass = (box) => near (box, glass, 4);
            assert.ok (onGlass (await w.ringAfter ("Return", hotspotRing, "faceplate, Enter on the meter glass", onGlass)), "Enter acted on the meter glass");
            await w.ringAfter ("shift+Tab", hotspotRing, "faceplate, Shift+Tab back over the wrap");
            assert.ok (onGlass (await w.ringAfter ("Tab", hotspotRing, "faceplate, Tab over the wrap")), "Tab over the wrap reaches the meter glass");
        }
    }
    while (! near (ring, emblem, 4) && hotspots < 200);

    assert.ok (wrapped && near (ring, emblem, 4), "Tab came round the faceplate's hotspots over the wrap to the prism emblem");
    assert.ok (w.program.exitCode === null, "the program still runs");
    say ("70 keys in the list, " + hotspots + " Tabs round the faceplate");
}

// The Options menu, opened with the mouse and dismissed with a click on the title bar: the page
// has the keyboard with its focus on "Return to faceplate"; a click on an empty spot and Escape
// show the faceplate.
async function afterOptionsMenu (w)
{
    const returnBox = await w.openList();
    xdotool ("mousemove", w.frame.X + 37, w.frame.Y + 14);
    xdotool ("click", 1);
    await until ("the Options menu never opened", menuOpen, 20, lookEveryMs);
    xdotool ("mousemove", w.frame.X + Math.round (w.frame.WIDTH / 2), w.frame.Y + 13);
    xdotool ("click", 1);
    await until ("the Options menu stayed open", async () => ! await menuOpen(), 20, lookEveryMs);
    await w.focusBackOn (returnBox, "after the Options menu the page never had the keyboard back with its focus where it was");
    await w.clickAndEscape ("after the Options menu, a click on an empty spot and Escape did not show the faceplate");
}

// The audio settings window, opened from the notice's "Settings..." and closed with Escape (with
// no window manager it has no title bar): once the editor's window is activated again (as a
// window manager does) the page has the keyboard, its focus where it was; a click on an empty
// spot and Escape show the faceplate.
async function afterAudioSettings (w)
{
    const returnBox = await w.openList();
    const settingsWindow = () => visibleWindow ("Audio/MIDI Settings");
    xdotool ("mousemove", w.frame.X + w.frame.WIDTH - 45, w.frame.Y + 45);
    xdotool ("click", 1);
    xdotool ("windowfocus", await until ("the audio settings window never opened", settingsWindow, 20));
    xdotool ("key", "Escape");
    await until ("the audio settings window stayed open", () => settingsWindow() === "", 20);
    xdotool ("windowfocus", w.window);
    await w.focusBackOn (returnBox, "after the audio settings the page never had the keyboard back with its focus where it was");
    await w.clickAndEscape ("after the audio settings, a click on an empty spot and Escape did not show the faceplate");
}

// The parts in order, in one program run; it ends by the window's own close button.
const parts = [["list-and-faceplate", listAndFaceplate], ["options-menu", afterOptionsMenu], ["audio-settings", afterAudioSettings]];

playStandalone (app, outputDir, "keyboard-in-page", {
    play: async (launched) =>
    {
        await faceplateShown (launched, screenshots (screenshotTool, outputDir), "faceplate.png");
        const w = await openedWindow (launched);

        for (const [name, run] of parts)
        {
            w.part = name;
            await run (w);
            assert.deepEqual (w.problems, [], name + ": every key left the page's outline on the screen and the keyboard in the page");
            say (name + ": done");
        }
    },
    check: () => "the list opened " + parts.length + " times in one run, the outline on the screen after every key"
});
