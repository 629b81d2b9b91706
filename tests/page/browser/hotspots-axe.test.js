"use strict";
// The faceplate's hotspots for assistive technology: the accessibility tree names each as the
// faceplate's controls are named, in tab order, and axe-core finds no WCAG 2.2 A or AA violation
// over the faceplate, alone and with each of its menus open, at the editor's first and full size.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { AxeBuilder } = require ("@axe-core/playwright");
const { withPage } = require ("../harness/index.js");
const { plateReady } = require ("./plate-probe.js");
const { wcagTags, undecided, describe } = require ("./a11y-check.js");

const knobs = ["Input", "Heat", "Foundation", "Body", "Halo", "Silk", "Bond", "Spread", "Blend", "Trim"];
const displays = ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "trim", "blend"];
const stages = ["body", "bond", "foundation", "spread", "halo", "silk", "preamp"];

// role and name of every hotspot, in document (= tab) order, at the opening state.
const expected = [].concat (
    [["button", "Clear the true-peak holds"], ["button", "Audition factory and user presets"], ["button", "Previous preset"],
     ["button", "Next preset"], ["button", "Save a user preset"], ["button", "Undo"], ["button", "Redo"],
     ["button", "Preamp peak gain matching"], ["button", "Toggle full bypass"], ["button", "Processing settings"],
     ["button", "About TORVEL and controls"], ["button", "Ember preamp"], ["button", "Alloy preamp"], ["button", "Prism preamp"],
     ["combobox", "Ember preamp circuit"]],
    knobs.map ((k) => ["slider", k + " \u00b7 drag up or down"]),
    displays.map ((k) => ["button", "Type " + k + " value"]),
    ["Body", "Silk"].flatMap ((row) => [["button", "Shaper routing target"]].concat (
        ["Stereo", "Mid", "Side"].map ((mode) => ["button", row + " \u00b7 " + mode + " channel routing"]))),
    [["button", "Focus Spread on low mids"], ["button", "Focus Spread on high mids"], ["button", "Bass Shelf \u00b7 +2 dB at 120 Hz"]],
    stages.map ((s) => ["button", "Move or enable " + s]),
    [["button", "Reorder signal chain"], ["button", "Reorder signal chain"], ["button", "Clear input true peak hold"],
     ["button", "Clear output true peak hold"], ["button", "Clear the true-peak holds"], ["button", "Clear the true-peak holds"]]);

// Two findings axe cannot settle by itself, each set aside for a reason WCAG gives:
// - at the editor's smaller sizes the strip of the foundation and halo rings beside the inner
//   caps is under 24 px wide; WCAG 2.5.8 excepts a target whose function another control on the
//   page offers at full size, and each ring's value display opens the same value editor;
// - the circuit select's own text is transparent (the faceplate's picture shows the circuit), so
//   it has no contrast to meet; axe only finds it cannot see the canvas's colour beneath.
const setAside = {
    "target-size": (node) => /^(Foundation|Halo) · drag up or down$/.test (node.title),
    "color-contrast undecided": (node) => node.circuit
};

async function axeFailures (page, part)
{
    const result = await new AxeBuilder ({ page }).include (part).withTags (wcagTags).analyze();
    const found = [];

    for (const finding of result.violations.concat (undecided (result.incomplete)))
    {
        const nodes = [];

        for (const node of finding.nodes)
        {
            const about = await page.evaluate ((selector) =>
            {
                const element = document.querySelector (selector);
                return { title: element ? element.title : "", circuit: element !== null && element.matches (".circuithit") };
            }, node.target[0]);

            if (! (setAside[finding.id] && setAside[finding.id] (about)))
                nodes.push (node);
        }

        if (nodes.length > 0)
            found.push (Object.assign ({}, finding, { nodes }));
    }

    return found.length === 0 ? "" : part + ":\n  " + describe (found);
}

// The menu's background is opaque, so the plate behind it cannot change its contrast; axe
// compares what lies behind each line, so the plate is hidden while it checks the menu.
async function menuFailures (page)
{
    await page.evaluate (() => { document.getElementById ("skin-root").style.visibility = "hidden"; });
    const failures = await axeFailures (page, "#skin-menu");
    await page.evaluate (() => { document.getElementById ("skin-root").style.visibility = ""; });
    return failures;
}

test ("the hotspots in the accessibility tree, in tab order, and axe over the faceplate and its menus", async () =>
{
    await withPage ({ viewport: { width: 1110, height: 694 } }, async ({ page }) =>
    {
        await plateReady (page);
        await page.waitForSelector ("#hotspots .hot");

        // The tree: the group's children as "  - role "name"" lines (the circuit's options nest deeper).
        const tree = (await page.locator ("#hotspots").ariaSnapshot()).split ("\n")
                         .map ((line) => /^ {2}- (\w+) "([^"]*)"/.exec (line)).filter (Boolean).map ((m) => [m[1], m[2]]);
        assert.deepEqual (tree, expected);

        // Tab walks them in that order, passing over the disabled undo and redo.
        const focusable = await page.evaluate (() => Array.from (document.querySelectorAll ("#hotspots .hot")).filter ((e) => ! e.disabled)
                                                          .map ((e) => e.getAttribute ("data-layer")));
        await page.focus ("[data-layer=meter-glass]");
        const walked = ["meter-glass"];

        for (let i = 1; i < focusable.length; ++i)
        {
            await page.keyboard.press ("Tab");
            walked.push (await page.evaluate (() => document.activeElement.getAttribute ("data-layer")));
        }

        assert.deepEqual (walked, focusable);
        assert.equal (focusable.length, expected.length - 2);

        const failures = [];

        for (const viewport of [{ width: 1586, height: 992 }, { width: 1110, height: 694 }])
        {
            await page.setViewportSize (viewport);
            failures.push (await axeFailures (page, "#skin-root"));
        }

        // The menus are panels of their own size, whatever the window's.
        for (const layer of ["logo-prism", "body-route-label", "chain-prev"])
        {
            await page.click ("[data-layer=" + layer + "]");
            failures.push (await menuFailures (page));
            await page.click ("#skin-menu header button");
        }

        assert.equal (failures.join (""), "");
    });
});
