"use strict";
// The canvas filter emulation's pure parts: filter texts as matrix chains, colours through a
// chain, the caches' limits and the device boxes of filtered calls.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const filters = loadPageModule ("canvasfilter");
const close = (a, b, tolerance = 1e-12) => Math.abs (a - b) <= tolerance;

test ("filter texts: amounts, angles, capping, identities left out, and anything unknown drawn unfiltered", () =>
{
    const parse = filters.createFilterParser();
    const half = parse ("brightness(0.5)");

    const cases = [
        // text, null when drawn unfiltered, else [matrix count, alpha]
        ["brightness(50%)", [1, 1]],
        ["brightness(-1)", null],
        ["brightness()", null],
        ["hue-rotate(0)", null],
        ["hue-rotate(0deg) opacity(1)", null],
        ["hue-rotate(10)", null],
        ["hue-rotate(10deg)", [1, 1]],
        ["hue-rotate(.5turn)", [1, 1]],
        ["hue-rotate(200grad)", [1, 1]],
        ["hue-rotate(3.14159rad)", [1, 1]],
        ["hue-rotate(10px)", null],
        ["opacity(150%)", null],
        ["opacity(40%)", [0, 0.4]],
        ["grayscale(3) opacity(.5) opacity(.5)", [1, 0.25]],
        ["blur(2px) brightness(.5)", null],
        ["brightness(.5) drop-shadow(1px 1px red)", null],
        ["brightness(.5) trailing", null],
        ["  none ", null],
        ["", null],
        ["BRIGHTNESS(.5) Saturate(2)", [2, 1]],
        ["saturate(1) contrast(1) invert(0) sepia(0) grayscale(0) brightness(1)", null],
        ["brightness(1e400)", null]
    ];

    for (const [text, expected] of cases)
    {
        const result = parse (text);
        assert.deepEqual (result === null ? null : [result.matrices.length, result.alpha], expected, JSON.stringify (text));
    }

    assert.deepEqual (parse ("brightness(50%)").matrices, half.matrices);
    assert.equal (parse ("brightness(.5)").key, "brightness(.5)");
});

test ("the Alloy tint is saturate then hue-rotate, clamped between them, as Chromium draws it", () =>
{
    const alloy = filters.createFilterParser() ("saturate(.4) hue-rotate(43deg)");
    assert.equal (alloy.matrices.length, 2);

    // Measured in Chromium's own canvas filter for these colours.
    const measured = [[[130, 69, 75], [94, 80, 67]], [[200, 100, 50], [123, 120, 75]], [[255, 0, 0], [98, 48, 0]], [[10, 200, 30], [75, 168, 150]]];

    for (const [input, output] of measured)
        assert.deepEqual (filters.filterChannels (alloy.matrices, input.map ((c) => c / 255)).map ((c) => Math.round (c * 255)), output, input.join (","));

    // Clamping between the matrices changes the result: the saturated green leaves 0..1 first.
    const strong = filters.createFilterParser() ("saturate(3) hue-rotate(90deg)");
    const unclamped = strong.matrices.reduce ((rgb, m) => m.map ((row) => row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2] + row[3]), [0.1, 0.8, 0.1]);
    const clamped = filters.filterChannels (strong.matrices, [0.1, 0.8, 0.1]);
    assert.ok (clamped.every ((c) => c >= 0 && c <= 1));
    assert.ok (! clamped.every ((c, i) => close (c, Math.min (1, Math.max (0, unclamped[i])), 1e-3)), "clamping happens between the matrices");
});

test ("colours: hex and rgb texts, names through the read-back, unknown ones passed unchanged, filtered to rgba texts", () =>
{
    const names = { red: "#ff0000", black: "#000000", "rgb(300 20 20 / 50%)": "rgba(255, 20, 20, 0.5)" };
    const readBack = (text) => names[text] || "#000000";
    const readColour = filters.createColourReader (readBack);

    const cases = [
        ["#FF8000", { r: 255, g: 128, b: 0, a: 1 }],
        ["rgb(10, 20, 30)", { r: 10, g: 20, b: 30, a: 1 }],
        ["rgba(10 20 30 / 25%)", { r: 10, g: 20, b: 30, a: 0.25 }],
        ["rgba(3,4,5,.93)", { r: 3, g: 4, b: 5, a: 0.93 }],
        ["red", { r: 255, g: 0, b: 0, a: 1 }],
        ["black", { r: 0, g: 0, b: 0, a: 1 }],
        ["rgb(300 20 20 / 50%)", { r: 255, g: 20, b: 20, a: 0.5 }],
        ["no-such-colour", null],
        ["#12345", null]
    ];

    for (const [text, expected] of cases)
        assert.deepEqual (readColour (text), expected, text);

    const filteredColour = filters.createColourFilter (readColour);
    const half = filters.createFilterParser() ("brightness(.5)");
    assert.equal (filteredColour (half, "red"), "rgba(128,0,0,1)");
    assert.equal (filteredColour (half, "rgba(3,4,5,.93)"), "rgba(2,2,3,0.93)");
    assert.equal (filteredColour (half, "no-such-colour"), "no-such-colour");
});

test ("the caches are emptied once they hold more than their limits", () =>
{
    let reads = 0;
    const readColour = filters.createColourReader ((text) => { reads += 1; return "#000000"; });

    for (let i = 0; i <= filters.COLOUR_CACHE_LIMIT; ++i)
        readColour ("name" + i);

    assert.equal (reads, filters.COLOUR_CACHE_LIMIT + 1);
    readColour ("name0");
    assert.equal (reads, filters.COLOUR_CACHE_LIMIT + 1, "still cached at the limit");
    readColour ("one more");
    readColour ("name0");
    assert.equal (reads, filters.COLOUR_CACHE_LIMIT + 3, "emptied past the limit");

    const parse = filters.createFilterParser();
    const first = parse ("brightness(.1)");
    assert.equal (parse ("brightness(.1)"), first);

    for (let i = 0; i <= filters.PARSE_CACHE_LIMIT + 1; ++i)
        parse ("brightness(" + (i + 2) + ")");

    assert.notEqual (parse ("brightness(.1)"), first, "parsed afresh after the cache was emptied");
});

test ("device boxes: corners through the transform, widened by the margin at the larger scale plus a pixel, clipped", () =>
{
    const identity = { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 };
    const cases = [
        [identity, [10, 20, 50, 40], 0, { x: 9, y: 19, width: 42, height: 22 }],
        [identity, [10.2, 20.7, 50.5, 40.1], 0, { x: 9, y: 19, width: 43, height: 23 }],
        [{ a: 2, b: 0, c: 0, d: 0.5, e: 100, f: 0 }, [0, 0, 10, 10], 3, { x: 93, y: 0, width: 34, height: 12 }],
        [{ a: 0, b: 1, c: -1, d: 0, e: 50, f: 0 }, [0, 0, 10, 20], 0, { x: 29, y: 0, width: 22, height: 11 }],
        [identity, [-50, -50, -10, -10], 0, { x: 0, y: 0, width: 0, height: 0 }],
        [identity, [190, 90, 400, 400], 0, { x: 189, y: 89, width: 11, height: 11 }]
    ];

    for (const [transform, [x0, y0, x1, y1], margin, expected] of cases)
        assert.deepEqual (filters.deviceBox (transform, x0, y0, x1, y1, margin, 200, 100), expected, JSON.stringify ([transform, x0, y0, x1, y1, margin]));

    assert.equal (filters.fontEm ("500 26.5px \"Arial Narrow\", Arial"), 26.5);
    assert.equal (filters.fontEm ("12 serif"), 12);
    assert.equal (filters.fontEm ("caption"), 16);

    const metrics = { width: 100, actualBoundingBoxLeft: 2, actualBoundingBoxRight: 98, actualBoundingBoxAscent: 9, actualBoundingBoxDescent: 3 };
    assert.deepEqual (filters.textExtents (metrics, 12, undefined), { left: 2, right: 98, ascent: 9, descent: 3 });
    assert.deepEqual (filters.textExtents (metrics, 12, 50), { left: 2, right: 62, ascent: 9, descent: 3 });
    assert.deepEqual (filters.textExtents ({ width: 100 }, 12, undefined), { left: 148, right: 148, ascent: 24, descent: 24 });
});
