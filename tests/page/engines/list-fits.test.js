"use strict";
// The control list in the window, in WebKitGTK and in Chromium, at the editor's sizes and at
// the list's breakpoints: the page never scrolls, every control can be brought into reach and
// is then what the pointer hits, the editor's default size and larger show the whole list,
// and Tab through every control never leaves the page shifted; where the list scrolls in its
// own box, the wheel brings it back.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");

// The editor's window keeps 1586:992; the list's breakpoints lie at 1300, 980, 740, 510 and 354.
const editorSizes = [[2379, 1488], [1586, 992], [1300, 813], [1110, 694], [980, 613], [793, 496]];
const narrowSizes = [[740, 700], [510, 700], [354, 700]];

// In the page: every control of the list, each scrolled into view as focus would; what is
// wrong with any of them, and whether the list needed scrolling at all.
function reachOfControls()
{
    const unit = document.getElementById ("unit");
    const back = document.getElementById ("editor-return").getBoundingClientRect();
    const controls = [...unit.querySelectorAll ("button, select, input, [role=slider]")].filter ((c) => c.getClientRects().length > 0);
    const problems = [];
    const name = (c) => c.id || c.getAttribute ("aria-label") || c.textContent.trim() || c.className;

    for (const control of controls)
    {
        control.scrollIntoView ({ block: "nearest", inline: "nearest" });
        const box = control.getBoundingClientRect();
        // A dual dial's ring is hit in its band above the inner cap.
        const at = { x: box.left + box.width / 2, y: box.top + box.height * (control.classList.contains ("ring") ? 0.1 : 0.5) };
        const hit = document.elementFromPoint (at.x, at.y);

        if (window.scrollX !== 0 || window.scrollY !== 0 || document.scrollingElement.scrollTop !== 0)
            problems.push (name (control) + ": the page scrolled");
        else if (box.left < 0 || box.top < 0 || box.right > innerWidth || box.bottom > innerHeight)
            problems.push (name (control) + ": outside the window " + JSON.stringify ([box.left, box.top, box.right, box.bottom]));
        else if (hit === null || ! (hit === control || control.contains (hit)))
            problems.push (name (control) + ": covered by " + (hit === null ? "nothing" : hit.id || hit.className || hit.tagName));
        else if (box.top < back.bottom && box.bottom > back.top && box.left < back.right && box.right > back.left)
            problems.push (name (control) + ": under the return button");
    }

    unit.scrollTop = 0;
    const style = (e) => { const s = getComputedStyle (e); return [s.backgroundColor, s.borderTopColor, s.borderRadius, s.fontFamily, s.color].join (" "); };

    return {
        controls: controls.length,
        problems,
        scrolls: unit.scrollHeight > unit.clientHeight,
        unitBottom: unit.getBoundingClientRect().bottom,
        selectHeights: [...new Set ([...document.querySelectorAll ("#unit select")].map ((s) => s.getBoundingClientRect().height))],
        returnLooksLikeList: style (document.getElementById ("editor-return")) === style (document.getElementById ("helpBtn"))
    };
}

// Tab from the list's first control through every other with real keys, until focus leaves
// the list (for the return button, which follows it): after each, what is wrong.
async function tabWalk (page)
{
    await page.focus ("#inputVal");
    const problems = [];
    let steps = 0;

    for (;;)
    {
        await page.keyboard.press ("Tab");
        const now = await page.evaluate (() =>
        {
            const focused = document.activeElement;
            const box = focused.getBoundingClientRect();
            const back = document.getElementById ("editor-return").getBoundingClientRect();
            return {
                name: focused.id || focused.getAttribute ("aria-label") || focused.tagName,
                done: focused === document.body || focused.id === "editor-return",
                shifted: window.scrollX !== 0 || window.scrollY !== 0 || document.scrollingElement.scrollTop !== 0,
                outside: box.top < back.bottom || box.bottom > innerHeight || box.left < 0 || box.right > innerWidth
            };
        });

        if (now.done || ++steps > 150)
            break;

        if (now.shifted)
            problems.push (now.name + ": the page shifted");

        if (now.outside)
            problems.push (now.name + ": out of sight");
    }

    return { steps, problems };
}

async function listFits (session)
{
    const { page } = session;
    await page.evaluate (() => document.body.classList.add ("access-controls"));

    for (const [width, height] of editorSizes.concat (narrowSizes))
    {
        const what = session.engine + " " + width + " x " + height;
        await page.setViewportSize ({ width, height });
        const seen = await page.evaluate (reachOfControls);

        assert.ok (seen.controls > 40, what + ": " + seen.controls + " controls");
        assert.deepEqual (seen.problems, [], what);
        assert.deepEqual (seen.selectHeights, [26], what + ": select height");
        assert.equal (seen.returnLooksLikeList, true, what + ": the return button wears the list's look");

        if (width >= 1110 && editorSizes.some (([w]) => w === width))
            assert.ok (! seen.scrolls && seen.unitBottom <= height, what + ": the whole list is shown (bottom " + seen.unitBottom + ")");
    }

    for (const [width, height] of [[1110, 694], [793, 496]])
    {
        const what = session.engine + " " + width + " x " + height;
        await page.setViewportSize ({ width, height });
        const walk = await tabWalk (page);
        assert.ok (walk.steps > 40, what + ": Tab reached " + walk.steps + " controls");
        assert.deepEqual (walk.problems, [], what);
    }

    // At the smallest size the walk left the list scrolled to its end: the wheel over the
    // list (not over a dial) brings its top back.
    const scrolled = await page.evaluate (() => document.getElementById ("unit").scrollTop);
    assert.ok (scrolled > 0, "the list scrolled in its own box");
    const over = await page.evaluate (() =>
    {
        const box = document.querySelector (".chainbar h2").getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    });
    await page.mouse.move (over.x, over.y);

    for (let i = 0; i < 20 && await page.evaluate (() => document.getElementById ("unit").scrollTop) > 0; ++i)
        await page.mouse.wheel (0, -100);

    await page.waitForFunction (() => document.getElementById ("unit").scrollTop === 0, undefined, { timeout: 20000 }).catch (() => {});
    assert.equal (await page.evaluate (() => document.getElementById ("unit").scrollTop), 0, "the wheel scrolls the list back");
    assert.deepEqual (await page.evaluate (() => [window.scrollX, window.scrollY]), [0, 0]);
}

for (const engine of engines)
    test (engine.name + ": every control of the list is in reach at every size, and Tab never shifts the page", () =>
        engine.withPage ({}, listFits));
