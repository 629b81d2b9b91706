"use strict";
// The accessible control list in Chromium: drags, wheel, keys, value fields, chain tiles, undo
// states, names in the accessibility tree, Escape order and announcements. The user prefers
// reduced motion here, so dialogs close at once: how they move is the motion overlay's test.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");

async function showList (page)
{
    await page.evaluate (() => document.body.classList.add ("access-controls"));
}

const value = (page, id) => page.evaluate ((id) => window.Torvel.getState().v[id], id);

// The middle of a control; of a dual dial's ring, its band above the inner cap.
async function centre (page, selector)
{
    const box = await page.locator (selector).boundingBox();
    const ring = selector.startsWith (".ring");
    return { x: box.x + box.width / 2, y: ring ? box.y + box.height * 0.1 : box.y + box.height / 2 };
}

test ("a pointer drag covers the range in 165 px (1350 px with Shift) and is one gesture and one undo step", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);

        async function drag (selector, dy, fine)
        {
            const at = await centre (page, selector);
            await page.mouse.move (at.x, at.y);

            if (fine)
                await page.keyboard.down ("Shift");

            await page.mouse.down();

            for (let i = 1; i <= 5; ++i)
                await page.mouse.move (at.x, at.y - dy * i / 5);

            await page.mouse.up();

            if (fine)
                await page.keyboard.up ("Shift");
        }

        const gestures = async () => { await session.settled(); return session.invokes.filter ((c) => c.name === "torvelGesture").map ((c) => c.params); };

        await drag (".cap[data-param=heat]", 16.5, false);
        assert.equal (await value (page, "heat"), 56);
        assert.deepEqual (await gestures(), [["begin", "heat"], ["end", "heat"]]);
        assert.ok (session.invokes.filter ((c) => c.name === "torvelSetState").length >= 5, "each step goes out");
        assert.equal (await page.evaluate (() => document.activeElement.getAttribute ("aria-label")), "Heat (knob)");

        await drag (".cap[data-param=heat]", 16.5, true);
        assert.equal (await value (page, "heat"), 57.2);

        await drag (".ring[data-param=foundation]", -16.5, false);
        assert.equal (await value (page, "foundation"), 32);

        await drag (".cap[data-param=trim]", 82.5, false);
        assert.equal (await value (page, "trim"), 22.5);

        const state = await page.evaluate (() => window.Torvel.getState());
        assert.equal (await page.locator ("#undoBtn").isDisabled(), false);
        await page.click ("#undoBtn");
        assert.equal (await value (page, "trim"), -1.5, "one undo step takes back the whole drag");
        assert.equal (state.canUndo, true);
        assert.equal (await page.locator ("#redoBtn").isDisabled(), false);
    });
});

test ("a drag while another gesture is open leaves the control put", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.evaluate (() => window.Torvel.beginGesture ("blend"));
        const at = await centre (page, ".cap[data-param=heat]");
        await page.mouse.move (at.x, at.y);
        await page.mouse.down();
        await page.mouse.move (at.x, at.y - 50);
        await page.mouse.up();
        assert.equal (await value (page, "heat"), 46);
    });
});

test ("wheel and keys step each control as one edit", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        assert.deepEqual (await page.evaluate (() => [undoBtn.disabled, redoBtn.disabled]), [true, true]);

        // The wheel event arrives after the call returns: wait for the value, then check it.
        const wheel = async (id, dy, fine, expected) =>
        {
            const at = await centre (page, `.cap[data-param=${id}]`);
            await page.mouse.move (at.x, at.y);

            if (fine)
                await page.keyboard.down ("Shift");

            await page.mouse.wheel (0, dy);
            await page.waitForFunction (([id, expected]) => window.Torvel.getState().v[id] === expected, [id, expected], { timeout: 20000 })
                      .catch (() => {});

            if (fine)
                await page.keyboard.up ("Shift");

            assert.equal (await value (page, id), expected, `wheel ${dy} on ${id}${fine ? " with Shift" : ""}`);
        };

        await wheel ("trim", -100, false, -1);
        await wheel ("heat", -100, false, 47);
        await wheel ("heat", 100, true, 46.9);
        await wheel ("trim", -100, true, -0.9);
        assert.equal ((await page.evaluate (() => window.Torvel.getState().canUndo)), true);

        const keys = [["trim", "PageDown", -5.9], ["trim", "Shift+ArrowUp", -5.8], ["trim", "ArrowRight", -5.3],
                      ["heat", "ArrowLeft", 45.9], ["heat", "PageUp", 55.9], ["heat", "End", 100], ["heat", "Home", 0],
                      ["blend", "ArrowDown", 84]];

        for (const [id, key, expected] of keys)
        {
            await page.focus (`.cap[data-param=${id}]`);
            await page.keyboard.press (key);
            assert.equal (await value (page, id), expected, `${id} ${key}`);
        }

        const steps = await page.evaluate (() => window.Torvel.getState().canUndo);
        assert.equal (steps, true);

        await page.dblclick (".cap[data-param=heat]");
        assert.equal (await value (page, "heat"), 46);

        const slider = await page.evaluate (() =>
        {
            const s = document.querySelector (".cap[data-param=trim]");
            return [s.getAttribute ("aria-valuenow"), s.getAttribute ("aria-valuetext"), s.getAttribute ("aria-valuemin"), s.getAttribute ("aria-valuemax")];
        });
        assert.deepEqual (slider, ["-5.3", "-5.3 dB", "-24", "24"]);
    });
});

test ("value fields read units and the minus sign, clamp, and keep the old value for text", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);

        const cases = [["trim", "12 dB", 12, "+12.0 dB"], ["trim", "\u22123", -3, "-3.0 dB"], ["heat", "40%", 40, "40.0%"],
                       ["heat", "150", 100, "100.0%"], ["heat", "loud", 100, "100.0%"], ["body", "", 38, "38.0%"]];

        for (const [id, text, expected, shown] of cases)
        {
            const field = page.locator (`input.valuefield[data-param=${id}]`);
            await field.click();
            assert.equal (await field.inputValue(), String (await value (page, id)), "the plain value while focused");
            await field.fill (text);
            await field.press ("Enter");
            assert.equal (await value (page, id), expected, `${id} ${text}`);
            assert.equal (await field.inputValue(), shown);
        }

        const field = page.locator ("input.valuefield[data-param=silk]");
        await field.click();
        await field.fill ("80");
        await field.press ("Escape");
        assert.equal (await value (page, "silk"), 35);
        assert.equal (await field.inputValue(), "35.0%");
        assert.equal (await page.evaluate (() => document.body.classList.contains ("access-controls")), true,
                      "Escape in a field ends there");
    });
});

test ("chain tiles: Alt+Arrow walks a stage with the focus, right-click bypasses, drag and drop moves", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        const chain = () => page.evaluate (() => window.Torvel.getState().chain);

        await page.focus ("#chainList [data-stage=bond]");

        for (let i = 0; i < 3; ++i)
            await page.keyboard.press ("Alt+ArrowRight");

        assert.deepEqual (await chain(), ["body", "foundation", "spread", "halo", "bond", "silk", "preamp"]);
        assert.equal (await page.evaluate (() => document.activeElement.getAttribute ("data-stage")), "bond");

        await page.focus ("#chainList [data-stage=body]");
        await page.keyboard.press ("Alt+ArrowLeft");
        assert.equal ((await chain())[0], "body", "nothing at the start");

        await page.click ("#chainList [data-stage=silk]", { button: "right" });
        const silk = page.locator ("#chainList [data-stage=silk]");
        assert.equal (await silk.getAttribute ("aria-label"), "Silk, position 6, bypassed. Open stage controls.");
        assert.match (await silk.getAttribute ("class"), /\boff\b/);
        assert.equal (await page.evaluate (() => document.getElementById ("dialog").open), false);

        await page.dragAndDrop ("#chainList [data-stage=preamp]", "#chainList [data-stage=foundation]");
        assert.deepEqual (await chain(), ["body", "preamp", "foundation", "spread", "halo", "bond", "silk"]);
        assert.equal (await page.locator ("#chainList .drop").count(), 0);

        // Text dropped from elsewhere is no tile.
        await page.evaluate (() =>
        {
            const data = new DataTransfer();
            data.setData ("text/plain", "silk");
            document.querySelector ("#chainList [data-stage=body]").dispatchEvent (new DragEvent ("drop", { bubbles: true, cancelable: true, dataTransfer: data }));
        });
        assert.equal ((await chain())[0], "body");
    });
});

test ("Chromium's accessibility tree names every kind of control", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        const cdp = await page.context().newCDPSession (page);
        const { nodes } = await cdp.send ("Accessibility.getFullAXTree");
        const seen = new Set (nodes.filter ((n) => ! n.ignored && n.role && n.name).map ((n) => n.role.value + " | " + n.name.value));

        const wanted = [
            "slider | Heat (knob)", "slider | Body (inner knob)", "slider | Foundation (outer ring)", "slider | Halo (outer ring)",
            "slider | Trim (knob)", "textbox | Heat value", "textbox | Trim value",
            "button | Body, position 1, enabled. Open stage controls.", "list | Signal chain, ordered left to right",
            "button | Save user preset", "button | Delete selected user preset", "button | Undo", "button | Redo", "button | Settings",
            "button | Input -2.0 dB", "button | Gain Match", "button | Bass Shelf", "group | Preamp voice", "button | Ember",
            "combobox | Circuit", "combobox | Spread harmonic band", "combobox | Body channel routing", "combobox | Halo channel routing",
            "button | Clear input true peak", "button | Clear output true peak", "image | IN level, no signal",
            "image | OUT level, no signal", "button | Control guide", "heading | TORVEL", "heading | Tone & Image"
        ];

        for (const entry of wanted)
            assert.ok (seen.has (entry), entry + " in " + [...seen].filter ((e) => e.includes (entry.split (" | ")[1].slice (0, 4))));

        const heat = nodes.find ((n) => n.name && n.name.value === "Heat (knob)");
        const props = Object.fromEntries ((heat.properties || []).map ((p) => [p.name, p.value.value]));
        assert.equal (heat.value.value, 46);
        assert.equal (props.orientation, "vertical");
    });
});

test ("Escape closes only what is on top: the pop-up, a dialog, the list, then the AD/DA screen behind them", async () =>
{
    await withPage ({ reducedMotion: true, replies: { torvelView: () => true } }, async (session) =>
    {
        const { page } = session;
        await page.waitForFunction (() => window.TorvelAdda !== undefined);
        await page.evaluate (() => window.TorvelAdda.open());
        await showList (page);
        const where = () => page.evaluate (() => ({
            menu: ! document.getElementById ("presetMenu").hidden,
            dialog: document.getElementById ("dialog").open,
            adda: window.TorvelAdda.isOpen,
            list: document.body.classList.contains ("access-controls")
        }));
        const views = async () =>
        {
            await session.settled();
            return session.invokes.filter ((c) => c.name === "torvelView").map ((c) => c.params[0]);
        };

        await page.click ("#presetsBtn");
        assert.equal (await page.getAttribute ("#presetsBtn", "aria-expanded"), "true");
        await page.keyboard.press ("Escape");
        assert.deepEqual (await where(), { menu: false, dialog: false, adda: true, list: true });
        assert.equal (await page.evaluate (() => document.activeElement.id), "presetsBtn");
        assert.equal (await page.getAttribute ("#presetsBtn", "aria-expanded"), "false");

        await page.click ("#settingsBtn");
        await page.keyboard.press ("Escape");
        assert.deepEqual (await where(), { menu: false, dialog: false, adda: true, list: true });

        await page.keyboard.press ("Escape");
        assert.deepEqual (await where(), { menu: false, dialog: false, adda: true, list: false });
        assert.deepEqual (await views(), ["adda"], "the screen left behind the list was not closed");

        await page.keyboard.press ("Escape");
        assert.deepEqual (await where(), { menu: false, dialog: false, adda: false, list: false });
        assert.deepEqual (await views(), ["adda", "main"]);

        await page.evaluate (() => document.body.classList.add ("access-controls"));
        await page.click ("#editor-return");
        assert.equal ((await where()).list, false);
    });
});

test ("the pop-up closes on a click outside and when a dialog opens; peak readouts announce after a moment", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        const menuOpen = () => page.evaluate (() => ! document.getElementById ("presetMenu").hidden);

        await page.click ("#presetsBtn");
        await page.mouse.click (600, 5);
        assert.equal (await menuOpen(), false);

        await page.click ("#presetsBtn");
        await page.evaluate (() => window.Torvel.action ("help"));
        assert.equal (await menuOpen(), false);
        await page.click ("#dialog .dialogfoot button");

        const status = await page.evaluate (() =>
        {
            document.querySelector ("[aria-label='Clear output true peak']").click();
            return document.getElementById ("status").textContent;
        });
        assert.equal (status, "", "the region is emptied first");
        await page.waitForFunction (() => document.getElementById ("status").textContent === "Peak hold cleared");
        const clear = await session.nextInvoke ("torvelClearPeak");
        assert.deepEqual (clear.params, ["output"]);
    });
});

test ("the sections stand side by side, then Output moves under the other two, then all three stack", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.evaluate (() => { window.Torvel.setParam ("trim", 12.5); window.Torvel.setParam ("heat", 100); });
        const layout = () => page.evaluate (() =>
        {
            const box = (s) => document.querySelector (s).getBoundingClientRect();
            const [pre, tone, out] = [".panel.preamp", ".panel.tone", ".panel.output"].map (box);
            return {
                row: pre.top === tone.top && tone.top === out.top && pre.right <= tone.left && tone.right <= out.left,
                outputBelow: out.top >= Math.max (pre.bottom, tone.bottom) && pre.top === tone.top,
                stacked: tone.top >= pre.bottom && out.top >= tone.bottom && pre.left === tone.left && tone.left === out.left,
                presetLabel: getComputedStyle (document.querySelector (".presetlabel")).display !== "none",
                cutFields: [...document.querySelectorAll (".valuefield")].filter ((f) => f.scrollWidth > f.clientWidth).map ((f) => f.value)
            };
        });

        const expected = [[1300, { row: true, outputBelow: false, stacked: false, presetLabel: true, cutFields: [] }],
                          [741, { row: true, outputBelow: false, stacked: false, presetLabel: true, cutFields: [] }],
                          [740, { row: false, outputBelow: true, stacked: false, presetLabel: false, cutFields: [] }],
                          [355, { row: false, outputBelow: true, stacked: false, presetLabel: false, cutFields: [] }],
                          [354, { row: false, outputBelow: false, stacked: true, presetLabel: false, cutFields: [] }]];

        for (const [width, wanted] of expected)
        {
            await page.setViewportSize ({ width, height: 900 });
            assert.deepEqual (await layout(), wanted, width + " px");
        }
    });
});

test ("voice, circuit, routes, band and switches edit the state and show it", async () =>
{
    await withPage ({ reducedMotion: true }, async (session) =>
    {
        const { page } = session;
        await showList (page);
        await page.click ("#voices >> text=Prism");
        await page.selectOption ("#circuit", "C");
        await page.selectOption ("[aria-label='Body channel routing']", "Side");
        await page.selectOption ("[aria-label='Spread harmonic band']", "Low mid");
        await page.click ("#shelf");
        await page.click ("#bypass");

        const pub = await page.evaluate (() => window.Torvel.getState());
        assert.deepEqual ([pub.voice, pub.circuits, pub.routes.body, pub.band, pub.shelf, pub.bypass],
                          ["Prism", { Ember: "A", Alloy: "A", Prism: "C" }, "Side", "Low mid", false, true]);

        const shown = await page.evaluate (() => ({
            voice: unit.getAttribute ("data-voice"),
            pressed: [...document.querySelectorAll ("#voices button")].map ((b) => b.getAttribute ("aria-pressed")),
            caption: voiceCaption.textContent,
            bond: document.querySelector ("[title='Bond follows Body channel routing']").textContent,
            switches: ["gainmatch", "bypass", "shelf"].map ((id) => document.getElementById (id).className + " " + document.getElementById (id).getAttribute ("aria-pressed"))
        }));
        assert.deepEqual (shown, { voice: "Prism", pressed: ["false", "false", "true"], caption: "Prism preamp", bond: "Follows Body \u00b7 Side",
                                   switches: ["switch active true", "switch active true", "switch false"] });

        await page.click ("#voices >> text=Ember");
        assert.equal (await page.inputValue ("#circuit"), "A", "the circuit select follows the voice");
        assert.equal ((await page.evaluate (() => window.Torvel.getState())).canUndo, true);
    });
});
