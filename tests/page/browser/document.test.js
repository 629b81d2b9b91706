"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const { withPage } = require ("../harness/index.js");
const { policyElement } = require ("../harness/served-document.js");

// id, tag, attributes, parent id
const elementTree = [
    // The list sets data-voice to the current voice when it renders.
    ["unit", "MAIN", { class: "unit", "data-voice": "Ember", "aria-label": "Quillon TORVEL" }, "BODY"],
    ["dialog", "DIALOG", {}, "BODY"],
    ["dialogContent", "DIV", {}, "dialog"],
    ["status", "DIV", { "aria-live": "polite" }, "BODY"],
    ["skin-root", "SECTION", { "aria-label": "TORVEL interactive faceplate" }, "BODY"],
    ["plate-shell", "DIV", {}, "skin-root"],
    ["plateCanvas", "CANVAS", { width: "1586", height: "992", "aria-label": "Quillon TORVEL faceplate" }, "plate-shell"],
    ["hotspots", "DIV", { role: "group", "aria-label": "Faceplate controls" }, "plate-shell"],
    ["drag-cursor", "DIV", { hidden: "" }, "plate-shell"],
    ["skin-menu", "ASIDE", { hidden: "" }, "BODY"],
    ["skin-live", "SPAN", { role: "status", "aria-live": "polite" }, "BODY"],
    ["stage-tip", "SPAN", { hidden: "" }, "BODY"],
    ["editor-return", "BUTTON", {}, "BODY"]
];

const moduleIds = ["code-canvasfilter", "code-native", "code-core", "code-meters", "code-knobs",
                   "code-skin", "code-bridge", "code-adda", "code-fx"];

test ("the served document: head, element tree, data blocks, module blocks and loader in order", async () =>
{
    await withPage ({}, async (session) =>
    {
        const served = await session.page.evaluate (() => ({
            doctype: document.doctype && document.doctype.name,
            lang: document.documentElement.lang,
            head: Array.from (document.head.children, (e) => e.outerHTML.startsWith ("<style") ? "<style>" : e.outerHTML),
            bodyClass: document.body.className,
            // Modules add run-time elements (the resize grip) to body after the scripts.
            tail: Array.from (document.body.children).filter ((e) => e.tagName === "SCRIPT").slice (-14)
                      .map ((e) => [e.tagName, e.type, e.id]),
            data: Array.from (document.querySelectorAll ('script[type="application/json"]'),
                              (e) => [e.id, Object.prototype.toString.call (JSON.parse (e.textContent))]),
            returnText: document.getElementById ("editor-return").textContent,
            statusHidden: getComputedStyle (document.getElementById ("status")).clipPath
        }));

        assert.strictEqual (served.doctype, "html");
        assert.strictEqual (served.lang, "en");
        assert.deepStrictEqual (served.head, [
            policyElement,
            '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width,initial-scale=1">',
            '<meta name="color-scheme" content="dark">',
            "<title>TORVEL · Quillon</title>",
            "<style>", "<style>"
        ]);
        assert.strictEqual (served.bodyClass, "skin-mode");
        assert.deepStrictEqual (served.tail, [
            ...["torvel-art", "torvel-plugin-art", "torvel-dials", "torvel-meter-art"].map ((id) => ["SCRIPT", "application/json", id]),
            ...moduleIds.map ((id) => ["SCRIPT", "text/plain", id]),
            ["SCRIPT", "", ""]
        ]);
        assert.deepStrictEqual (served.data.map (([, kind]) => kind), Array (4).fill ("[object Object]"));
        assert.strictEqual (served.returnText, "Return to faceplate");
        assert.strictEqual (served.statusHidden, "inset(50%)");

        for (const [id, tag, attributes, parent] of elementTree)
        {
            const found = await session.page.evaluate ((wanted) =>
            {
                const element = document.getElementById (wanted);

                if (element === null)
                    return null;

                const up = element.parentElement;
                return {
                    tag: element.tagName,
                    attributes: Object.fromEntries (Array.from (element.attributes, (a) => [a.name, a.value])),
                    parent: up.id || up.tagName
                };
            }, id);

            assert.ok (found, "missing #" + id);
            assert.strictEqual (found.tag, tag, id);
            assert.strictEqual (found.parent, parent, id);

            for (const [name, value] of Object.entries (attributes))
                assert.strictEqual (found.attributes[name], value, id + " " + name);
        }
    });
});

function near (actual, expected, what)
{
    assert.ok (Math.abs (actual - expected) <= 1, what + ": " + actual + " is not " + expected);
}

test ("the window shows the whole plate at 1586:992, centred and letterboxed, and never scrolls", async () =>
{
    await withPage ({}, async (session) =>
    {
        const page = session.page;

        // width, height, then the plate's expected box: left, top, width, height
        const windows = [
            [1600, 500, (1600 - 500 * 1586 / 992) / 2, 0, 500 * 1586 / 992, 500],
            [800, 900, 0, (900 - 800 * 992 / 1586) / 2, 800, 800 * 992 / 1586],
            [1586, 992, 0, 0, 1586, 992]
        ];

        for (const [width, height, left, top, plateWidth, plateHeight] of windows)
        {
            await page.setViewportSize ({ width, height });
            const shown = await page.evaluate (() =>
            {
                window.scrollTo (50, 50);
                const plate = document.getElementById ("plateCanvas").getBoundingClientRect();
                const shell = document.getElementById ("plate-shell").getBoundingClientRect();
                const root = document.scrollingElement;
                return { plate: [plate.left, plate.top, plate.width, plate.height], shellHeight: shell.height,
                         scrolled: [window.scrollX, window.scrollY], overflow: [root.scrollWidth, root.scrollHeight] };
            });

            const what = width + " x " + height;
            [left, top, plateWidth, plateHeight].forEach ((value, i) => near (shown.plate[i], value, what + " plate[" + i + "]"));
            near (shown.shellHeight, plateHeight, what + " shell height");
            assert.deepStrictEqual (shown.scrolled, [0, 0], what);
            assert.deepStrictEqual (shown.overflow, [width, height], what);
        }

        const looks = await page.evaluate (() =>
        {
            const style = (id) => getComputedStyle (id === "body" ? document.body : document.getElementById (id));
            return { select: style ("body").userSelect, ground: style ("body").backgroundColor,
                     plate: style ("plateCanvas").backgroundColor, cursor: style ("body").cursor,
                     text: [style ("body").color, style ("body").fontSize], hotspots: style ("hotspots").zIndex };
        });

        assert.deepStrictEqual (looks, { select: "none", ground: "rgb(16, 17, 18)", plate: "rgb(23, 23, 24)", cursor: "default",
                                         text: ["rgb(234, 228, 219)", "14px"], hotspots: "1" });
    });
});

test ("the body class access-controls swaps the faceplate for the control list", async () =>
{
    await withPage ({}, async (session) =>
    {
        const views = await session.page.evaluate (() =>
        {
            const view = () =>
            {
                const shown = (id) => getComputedStyle (document.getElementById (id)).display !== "none";
                const back = document.getElementById ("editor-return").getBoundingClientRect();
                return { unit: shown ("unit"), faceplate: shown ("skin-root"), returnButton: shown ("editor-return"),
                         unitTop: getComputedStyle (document.getElementById ("unit")).marginTop, returnAt: [back.left, back.top] };
            };
            const faceplate = view();
            document.body.classList.add ("access-controls");
            const list = view();
            document.body.classList.remove ("access-controls");
            return [faceplate, list, view()];
        });

        assert.deepStrictEqual (views[0], { unit: false, faceplate: true, returnButton: false, unitTop: "0px", returnAt: [0, 0] });
        assert.deepStrictEqual (views[1], { unit: true, faceplate: false, returnButton: true, unitTop: "45px", returnAt: [8, 8] });
        assert.deepStrictEqual (views[2], views[0]);
    });
});
