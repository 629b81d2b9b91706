"use strict";
// The faceplate's hotspots in WebKitGTK and in Chromium, with real input: a heat drag that
// clamps at the top and comes back, in one gesture; a wheel notch; a key; a chain tile's click
// and drag; the help menu's way to the control list; every tile dragged to every slot, its
// drop cursor showing where it lands. Each engine runs the same steps.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { engines } = require ("../harness/engines.js");

const replies = { torvelSetState: () => true, torvelGesture: () => true };
// The faceplate's hotspots are built once its art has decoded.
const hotspotsBuilt = (page) => page.waitForFunction (() => document.querySelectorAll ("#hotspots .hot").length === 59, undefined, { timeout: 60000 });
const heat = (page) => page.evaluate (() => window.Torvel.getState().v.heat);

async function middle (page, layer)
{
    return page.evaluate ((layer) =>
    {
        const box = document.querySelector ("[data-layer=" + layer + "]").getBoundingClientRect();
        return { x: Math.round (box.left + box.width / 2), y: Math.round (box.top + box.height / 2) };
    }, layer);
}

async function hotspots (session)
{
    const { page } = session;
    await hotspotsBuilt (page);

    // 80 px up from 46 is 96; far past the top is 100; 10 px back down is 93.8.
    const knob = await middle (page, "heat-cap");
    await page.mouse.move (knob.x, knob.y);
    await page.mouse.down();

    for (const dy of [20, 40, 60, 80])
        await page.mouse.move (knob.x, knob.y - dy);

    await page.waitForFunction (() => window.Torvel.getState().v.heat === 96);

    for (const dy of [120, 160, 200, 240, 230])
        await page.mouse.move (knob.x, knob.y - dy);

    await page.waitForFunction (() => window.Torvel.getState().v.heat === 93.8);
    await page.mouse.up();
    await session.settled();
    const gestures = session.invokes.filter ((c) => c.name === "torvelGesture").map ((c) => c.params.join (" "));
    assert.deepEqual (gestures, ["begin heat", "end heat"]);

    // A wheel notch up on trim, a Shift+PageUp on input.
    const trim = await middle (page, "trim-cap");
    await page.mouse.move (trim.x, trim.y);
    await page.mouse.wheel (0, -100);
    await page.waitForFunction (() => window.Torvel.getState().v.trim === -0.5);
    await page.focus ("[data-layer=input-cap]");
    await page.keyboard.press ("Shift+PageUp");
    await page.waitForFunction (() => window.Torvel.getState().v.input === -1);

    // A tile clicked opens its stage; dragged to the end of the bay it moves there.
    await page.click ("[data-layer=chain-bond]");
    await page.waitForFunction (() => document.getElementById ("dialog").getAttribute ("data-stage") === "bond");
    await page.keyboard.press ("Escape");
    await page.waitForFunction (() => ! document.getElementById ("dialog").open);
    const tile = await middle (page, "chain-bond");
    const last = await middle (page, "chain-preamp");
    await page.mouse.move (tile.x, tile.y);
    await page.mouse.down();

    for (const x of [tile.x + 40, tile.x + 400, last.x])
        await page.mouse.move (x, tile.y);

    await page.mouse.up();
    await page.waitForFunction (() => window.Torvel.getState().chain[6] === "bond");

    // The help menu leads to the control list.
    await page.click ("[data-layer=logo-prism]");
    await page.click ("#skin-menu .menu-buttons button");
    assert.equal (await page.evaluate (() => document.body.classList.contains ("access-controls") && document.activeElement.id), "editor-return");
    assert.equal (await heat (page), 93.8);
}

const stages = ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"];

// In the page: where the dragged stage (if any) went, what the chain became and where that
// tile stands; then back to the default chain, and each tile's box in window pixels, in chain
// order. One call a drag: each is a round trip to the page.
function dropThenDefaultChain (stage)
{
    const after = window.Torvel.getState().chain;
    const landed = stage === null ? null : document.querySelector ("[data-layer=chain-" + stage + "]").getBoundingClientRect().left;
    window.Torvel.restoreHostState ({ v: { heat: 46 } });
    const tiles = window.Torvel.getState().chain.map ((name) =>
    {
        const box = document.querySelector ("[data-layer=chain-" + name + "]").getBoundingClientRect();
        return { stage: name, left: box.left, right: box.right, centre: box.left + box.width / 2, y: Math.round (box.top + box.height / 2) };
    });
    return { after, landed, tiles };
}

// Every tile dragged from its slot in the default order to every slot, at the editor's first
// size. During the drag the drop cursor stands where the tile will land among the tiles as they
// are drawn: at the left edge of the tile in the target slot when the tile moves left (where its
// own left edge is after the release), at that tile's right edge when it moves right (the tiles
// between slide left). The release moves the stage to the target slot.
async function tileDrops (session)
{
    const { page } = session;
    await hotspotsBuilt (page);
    const problems = [];
    let tiles = (await page.evaluate (dropThenDefaultChain, null)).tiles;

    for (let from = 0; from < stages.length; ++from)
    {
        for (let to = 0; to < stages.length; ++to)
        {
            const what = session.engine + " " + stages[from] + " to slot " + to;
            // Never where the last drag let go: the WebKit harness waits long for a move that
            // leaves the pointer where it is.
            const start = Math.round (tiles[from].centre) - 3;
            const end = to === from ? start + 12 : Math.round (tiles[to].centre);
            await page.mouse.move (start, tiles[from].y);
            await page.mouse.down();
            await page.mouse.move (start + (to < from ? -8 : 8), tiles[from].y);
            await page.mouse.move (end, tiles[from].y);
            const cursor = await page.evaluate (() => { const c = document.getElementById ("drag-cursor"); return c.hidden ? null : c.getBoundingClientRect().left; });
            await page.mouse.up();
            const dropped = await page.evaluate (dropThenDefaultChain, stages[from]);
            const { after, landed } = dropped;

            const expected = stages.filter ((s) => s !== stages[from]);
            expected.splice (to, 0, stages[from]);
            const marks = to > from ? tiles[to].right : tiles[to].left;
            const place = after.indexOf (stages[from]);
            const misplaced = tiles.filter ((t) => t.stage !== stages[from] && (after.indexOf (t.stage) < place) !== (t.centre < cursor));

            if (JSON.stringify (after) !== JSON.stringify (expected))
                problems.push (what + ": the chain became " + after.join (" "));

            if (cursor === null || Math.abs (cursor - marks) > 0.1)
                problems.push (what + ": the cursor stood at " + cursor + ", not " + marks);
            else if (misplaced.length > 0)
                problems.push (what + ": the cursor stood on the wrong side of " + misplaced.map ((t) => t.stage).join (" "));

            if (to <= from && Math.abs (cursor - landed) > 0.1)
                problems.push (what + ": the cursor stood at " + cursor + ", the tile landed at " + landed);

            tiles = dropped.tiles;
        }
    }

    assert.deepEqual (problems, []);
}

for (const engine of engines)
{
    test (engine.name + ": a knob drag, the wheel, a key, a chain tile and the help menu on the faceplate", () =>
        engine.withPage ({ replies, viewport: { width: 1586, height: 992 } }, hotspots));

    test (engine.name + ": every chain tile dragged to every slot: the drop cursor shows where it lands", () =>
        engine.withPage ({ replies }, tileDrops));
}
