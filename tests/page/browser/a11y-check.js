"use strict";
// axe-core over the control list and every dialog at the widths where the list lays out
// differently: no violation of a WCAG 2.2 A or AA rule. Shared by the a11y test files.
const assert = require ("node:assert/strict");
const { AxeBuilder } = require ("@axe-core/playwright");
const { withPage } = require ("../harness/index.js");

const wcagTags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"];

// Each opens one view and names the part checked. Under the open pop-up the list's targets are
// covered for the moment, so that view checks the pop-up itself.
const views = {
    "list": async () => "#unit",
    "preset pop-up": async (page) => { await page.click ("#presetsBtn"); return "#presetMenu"; },
    "Control guide": async (page) => { await page.evaluate (() => window.Torvel.action ("help")); },
    "Settings": async (page) => { await page.evaluate (() => window.Torvel.action ("settings")); },
    "Presets": async (page) => { await page.evaluate (() => window.Torvel.action ("presets")); },
    "stage": async (page) => { await page.evaluate (() => window.Torvel.action ("stage", "halo")); },
    "value": async (page) => { await page.evaluate (() => window.Torvel.action ("editParam", "heat")); },
    "save with an error": async (page) =>
    {
        await page.evaluate (() => window.Torvel.action ("save"));
        await page.press ("#dialog .textfield", "Enter");
    },
    "delete": async (page) =>
    {
        await page.evaluate (() => window.Torvel.action ("presets"));
        await page.click ("[aria-label='Delete the user preset Mine']");
    },
    // The editor cannot read its preset file (see the replies below): the save dialog says so, and
    // from then on the Presets dialog notes the presets kept for this session.
    "save kept for this session": async (page) =>
    {
        await page.evaluate (() => window.Torvel.action ("save"));
        await page.fill ("#dialog .textfield", "Kept " + Date.now());
        await page.press ("#dialog .textfield", "Enter");
        await page.waitForFunction (() => document.querySelector ("#dialog .dialogfoot").textContent === "Done");
    }
};

// Contrast that axe could not decide counts as a failure, except for texts without letters.
function undecided (incomplete)
{
    return incomplete.filter ((r) => r.id === "color-contrast")
                     .flatMap ((r) => r.nodes)
                     .filter ((n) => ! n.any.every ((c) => /only non-text characters/.test (c.message)))
                     .map ((n) => ({ id: "color-contrast undecided", help: n.any.map ((c) => c.message).join ("; "), nodes: [n] }));
}

// A modal dialog's background is opaque, so what lies behind it cannot change its contrast; axe
// compares what lies behind each line of text, so the page behind is hidden while it checks.
function hideBehindDialog (page, hidden)
{
    return page.evaluate ((hidden) =>
    {
        ["unit", "skin-root", "editor-return"].forEach ((id) => { document.getElementById (id).style.visibility = hidden ? "hidden" : ""; });
    }, hidden);
}

// True once no finite animation runs: a dialog's items fade in, and axe would otherwise read
// their colours half-way, sooner the faster the machine.
function motionAtRest ()
{
    return document.getAnimations().every ((a) => a.playState !== "running" || a.effect.getComputedTiming().endTime === Infinity);
}

function describe (violations)
{
    return violations.map ((v) => v.id + ": " + v.help + "\n    " + v.nodes.map ((n) => n.target.join (" ") + " " + n.failureSummary).join ("\n    ")).join ("\n  ");
}

// Opens the page with two user presets and a factory list with groups and notes, then runs axe
// over each named view at each width; resolves to the list of failures.
async function accessibilityFailures (widths, viewNames)
{
    const data = { torvelPresets: [JSON.stringify ({ Mine: {}, "A very long user preset name that fills its row": {} })], torvelVersion: ["1.2.0"] };
    const failures = [];

    const replies = { torvelPresets: () => ({ error: "unreadable" }) };

    await withPage ({ initialisationData: data, replies, viewport: { width: widths[0], height: 800 } }, async (session) =>
    {
        const { page } = session;

        await page.evaluate (() =>
        {
            document.body.classList.add ("access-controls");
            window.Torvel.setFactory ([{ name: "Warm Start", group: "Mix", note: "Gentle glue.", state: {} },
                                       { name: "Deep Low", group: "Master", note: "More weight.", state: {} }]);
        });

        for (const width of widths)
        {
            await page.setViewportSize ({ width, height: 800 });

            for (const name of viewNames)
            {
                const part = (await views[name] (page)) || "#dialog";
                assert.equal (await page.evaluate ((part) => document.querySelector (part).checkVisibility(), part), true, name);
                await page.waitForFunction (motionAtRest);
                await hideBehindDialog (page, part === "#dialog");
                const result = await new AxeBuilder ({ page }).include (part).withTags (wcagTags).analyze();
                await hideBehindDialog (page, false);
                const found = result.violations.concat (undecided (result.incomplete));

                if (found.length > 0)
                    failures.push (width + " px, " + name + ":\n  " + describe (found));

                await page.evaluate (() =>
                {
                    const dialog = document.getElementById ("dialog");

                    if (dialog.open)
                        dialog.close();
                });
                await page.keyboard.press ("Escape");
                await page.evaluate (() => document.body.classList.add ("access-controls"));
            }
        }
    });

    return failures;
}

const breakpointWidths = [1366, 1100, 900, 700, 480, 340];
const dialogViews = Object.keys (views).slice (2);

module.exports = { accessibilityFailures, breakpointWidths, dialogViews, wcagTags, undecided, describe };
