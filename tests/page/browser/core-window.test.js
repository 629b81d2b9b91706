"use strict";
// The page's window behaviour: resize grip, blocked browser menu and drops, Escape, undo keys.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { withPage } = require ("../harness/index.js");

const nextFrame = (page) => page.evaluate (() => new Promise ((resolve) => requestAnimationFrame (() => resolve())));

test ("the grip asks for the larger width, at most once per frame and once more on release", async () =>
{
    await withPage ({ viewport: { width: 1000, height: 625 } }, async (session) =>
    {
        const { page } = session;
        const resizes = () => session.invokes.filter ((c) => c.name === "torvelResize").map ((c) => c.params[0]);
        const grip = await page.evaluate (() =>
        {
            const e = document.getElementById ("torvel-resize");
            const r = e.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2, title: e.title, hidden: e.getAttribute ("aria-hidden") };
        });
        assert.equal (grip.title, "Drag to resize");
        assert.equal (grip.hidden, "true");

        for (const [dx, dy, wanted] of [[100, 0, 1100], [0, 100, 1159], [0, 1, 1001]])
        {
            const before = resizes().length;
            await page.evaluate (() => document.getElementById ("torvel-resize").addEventListener ("pointerdown",
                (e) => { window.__gripStart = { x: e.screenX, y: e.screenY }; }, { once: true }));
            await page.mouse.move (grip.x, grip.y);
            await page.mouse.down();
            assert.equal (await page.evaluate (() => document.getElementById ("torvel-resize").classList.contains ("on")), true);

            // Many moves inside one task: one frame, so one call.
            await page.evaluate (([dx, dy]) =>
            {
                const grip = document.getElementById ("torvel-resize");
                const start = window.__gripStart;

                for (let i = 1; i <= 20; ++i)
                    grip.dispatchEvent (new PointerEvent ("pointermove", { pointerId: 1, bubbles: true, isPrimary: true,
                                                                           screenX: start.x + dx * i / 20,
                                                                           screenY: start.y + dy * i / 20 }));
            }, [dx, dy]);
            await nextFrame (page);
            await nextFrame (page);

            await page.mouse.up();
            await nextFrame (page);
            await session.settled();
            assert.deepEqual (resizes().slice (before), [wanted, wanted], `${dx},${dy}`);
            assert.equal (await page.evaluate (() => document.getElementById ("torvel-resize").classList.contains ("on")), false);
        }
    });
});

test ("the browser's menu and drops are blocked except the menu in text fields; Escape leaves the control list", async () =>
{
    await withPage ({}, async (session) =>
    {
        const seen = await session.page.evaluate (() =>
        {
            const field = document.body.appendChild (document.createElement ("input"));
            const area = document.body.appendChild (document.createElement ("textarea"));
            const blocked = (target, type) =>
                ! target.dispatchEvent (new MouseEvent (type, { bubbles: true, cancelable: true }));
            let heard = false;
            document.getElementById ("hotspots").addEventListener ("contextmenu", () => { heard = true; });

            return {
                menuOnPlate: blocked (document.getElementById ("hotspots"), "contextmenu"),
                heard,
                menuInField: blocked (field, "contextmenu"),
                menuInArea: blocked (area, "contextmenu"),
                dragover: blocked (document.body, "dragover"),
                drop: blocked (document.body, "drop")
            };
        });
        assert.deepEqual (seen, { menuOnPlate: true, heard: true, menuInField: false, menuInArea: false, dragover: true, drop: true });

        const page = session.page;
        const inList = () => page.evaluate (() => document.body.classList.contains ("access-controls"));
        await page.evaluate (() => { document.body.classList.add ("access-controls"); document.getElementById ("dialog").showModal(); });
        await page.keyboard.press ("Escape");
        assert.equal (await inList(), true, "Escape with a dialog open leaves the list alone");
        await page.evaluate (() => document.getElementById ("dialog").close());
        await page.keyboard.press ("Escape");
        assert.equal (await inList(), false);
    });
});

test ("Ctrl+Z undoes and Ctrl+Shift+Z redoes, but not from a field or while the dialog is open", async () =>
{
    await withPage ({}, async (session) =>
    {
        const { page } = session;
        const heat = () => page.evaluate (() => window.Torvel.getState().v.heat);
        await page.evaluate (() => { window.Torvel.setParam ("heat", 60); window.Torvel.setParam ("heat", 70); });

        await page.keyboard.press ("Control+z");
        assert.equal (await heat(), 60);
        await page.keyboard.press ("Meta+Z");
        assert.equal (await heat(), 46);
        await page.keyboard.press ("Control+Shift+Z");
        assert.equal (await heat(), 60);

        await page.evaluate (() => document.body.appendChild (document.createElement ("input")).focus());
        await page.keyboard.press ("Control+z");
        assert.equal (await heat(), 60);

        await page.evaluate (() => { document.activeElement.blur(); document.getElementById ("dialog").showModal(); });
        await page.keyboard.press ("Control+z");
        assert.equal (await heat(), 60);
    });
});

test ("without an editor the page stays idle: no calls, no grip, nothing blocked, holds still clear", async () =>
{
    await withPage ({ withoutBackend: true }, async (session) =>
    {
        const seen = await session.page.evaluate (async () =>
        {
            const holds = [];
            window.TorvelAudition.subscribe ((s) => holds.push ([s.meters.input.truePeak, s.meters.output.truePeak]));
            window.Torvel.setParam ("heat", 12);
            window.TorvelAudition.clearPeaks();
            return {
                holds: holds,
                stateHolds: [window.TorvelAudition.state.meters.input.truePeak, window.TorvelAudition.state.meters.output.truePeak],
                available: window.TorvelNative.available,
                reply: await window.TorvelNative.call ("torvelHello"),
                grip: document.getElementById ("torvel-resize"),
                presetLoaded: typeof window.TorvelPresetLoaded,
                menu: document.body.dispatchEvent (new MouseEvent ("contextmenu", { bubbles: true, cancelable: true })),
                stored: await window.TorvelStore.set ("quillon.torvel.presets.v1", "{\"A\":{}}"),
                storeText: window.TorvelStore.get ("quillon.torvel.presets.v1"),
                frozen: [window.TorvelNative, window.TorvelStore, window.Torvel, window.TorvelAudition].every (Object.isFrozen)
            };
        });
        // Clearing still notifies at once, with both holds dark.
        const dark = [-Infinity, -Infinity];
        assert.deepEqual (seen, { holds: [dark, dark], stateHolds: dark, available: false, reply: undefined, grip: null,
                                  presetLoaded: "undefined", menu: true, stored: "refused", storeText: "{\"A\":{}}", frozen: true });
    });
});
