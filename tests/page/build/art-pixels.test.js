"use strict";
// The pixel facts the faceplate's recipes and filters rely on, read from the committed
// pictures: dark key faces, light lettering that the letter recipe lifts off a lit key, the lit
// keys' red light and the brass engraving inside the neutralised rectangles, coloured parts
// for the voice tints, displays without text, LED segments that still read under the dimming.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("fs");
const path = require ("path");
const { readTable } = require ("../../../plugin/page/tools/art-blocks.js");
const { decodePng } = require ("../../../plugin/page/tools/art/png.js");
const { loadPageModule } = require ("../unit/module-loader.js");

const skin = loadPageModule ("skin");
const filters = loadPageModule ("canvasfilter");
const artDir = path.resolve (__dirname, "../../../plugin/page/art");
const table = readTable (artDir);
const byId = new Map (table.layers.map ((l) => [l.id, l]));

function picture (id)
{
    return decodePng (fs.readFileSync (path.join (artDir, "layers", id + ".png")));
}

// The atlas rectangle of a sprite, as its own picture.
function sprite (id)
{
    const atlas = decodePng (fs.readFileSync (path.join (artDir, table.knobRendering.atlas.file)));
    const [x, y, w, h] = table.knobRendering.sprites[id];
    const rgba = Buffer.alloc (w * h * 4);

    for (let row = 0; row < h; ++row)
        atlas.rgba.copy (rgba, row * w * 4, ((y + row) * atlas.width + x) * 4, ((y + row) * atlas.width + x + w) * 4);

    return { width: w, height: h, rgba };
}

function pixels (image, alphaAtLeast = 1)
{
    const out = [];

    for (let i = 0; i < image.rgba.length; i += 4)
        if (image.rgba[i + 3] >= alphaAtLeast)
            out.push ([image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]]);

    return out;
}

const luma = ([r, g, b]) => skin.lumaOf (r, g, b);
const mean = (values) => values.reduce ((a, b) => a + b, 0) / values.length;

test ("key faces are dark, lit ones too", () =>
{
    for (const layer of table.layers.filter ((l) => l.role === "button" && l.id !== "bass-switch"))
    {
        const face = pixels (picture (layer.id), 255);
        assert.ok (mean (face.map (luma)) < 80, layer.id + " has a dark face: " + mean (face.map (luma)).toFixed (1));
    }
});

test ("lettering is light on a transparent ground, and the letter recipe lifts whole glyphs off it", () =>
{
    for (const layer of table.layers.filter ((l) => l.role === "lettering"))
    {
        const image = picture (layer.id);
        const corners = [0, image.width - 1, (image.height - 1) * image.width, image.width * image.height - 1];
        assert.ok (corners.every ((p) => image.rgba[p * 4 + 3] === 0), layer.id + " has a transparent ground");

        const full = pixels (image, 255);
        assert.ok (full.length > 0 && full.every ((p) => p[1] >= 189), layer.id + ": where fully inked, the lettering is light");

        // The ink of the light pixels survives the recipe; the baked shadow does not.
        const ink = (rgba) => pixels ({ rgba }, 1).filter ((p) => p[1] >= 189).reduce ((sum, p) => sum + p[3], 0);
        const lifted = Buffer.from (image.rgba);
        skin.letterRecipe (lifted);
        assert.ok (ink (lifted) >= 0.9 * ink (image.rgba), layer.id + " keeps its glyphs under the letter recipe");
        assert.ok (pixels ({ rgba: lifted }, 1).every ((p) => p[1] > 54), layer.id + ": nothing dark is left");
    }
});

test ("inside the neutralised rectangles the panels carry the lit keys' red light and brass engraving; only the light turns grey", () =>
{
    const patchedTone = picture ("panel-tone");
    const patch = sprite ("panel-tone");
    const [dx, dy] = table.knobRendering.patches["panel-tone"];

    for (let row = 0; row < patch.height; ++row)
        patch.rgba.copy (patchedTone.rgba, ((dy + row) * patchedTone.width + dx) * 4, row * patch.width * 4, (row + 1) * patch.width * 4);

    const cases = [["panel-preamp", picture ("panel-preamp")], ["panel-tone", picture ("panel-tone")], ["panel-tone patched", patchedTone]];

    for (const [name, image] of cases)
    {
        const panel = byId.get (name.split (" ")[0]);
        const rects = skin.NEUTRALISED_RECTS[panel.id].map (([x, y, w, h]) => [x - panel.x, y - panel.y, w, h]);
        const inside = (i) => rects.some (([x, y, w, h]) => { const px = (i / 4) % image.width, py = Math.floor (i / 4 / image.width); return px >= x && px < x + w && py >= y && py < y + h; });
        const glow = [], brass = [];

        for (let i = 0; i < image.rgba.length; i += 4)
        {
            if (! inside (i))
                continue;

            const [r, g, b] = image.rgba.subarray (i, i + 3);

            if (r - Math.min (g, b) > 15 && g <= 1.2 * b + 4)
                glow.push (i);

            if (g > 1.2 * b + 4 && r > g)
                brass.push (i);
        }

        assert.ok (glow.length > 200, name + " shows the keys' red light (" + glow.length + " pixels)");
        assert.ok (brass.length > 100, name + " shows brass engraving (" + brass.length + " pixels)");

        const neutral = Buffer.from (image.rgba);
        skin.neutraliseGlow (neutral, image.width, image.height, rects);
        assert.ok (glow.every ((i) => neutral[i] === neutral[i + 1] && neutral[i + 1] === neutral[i + 2]), name + ": the red light is grey");
        assert.ok (brass.every ((i) => neutral.subarray (i, i + 4).equals (image.rgba.subarray (i, i + 4))), name + ": the brass stays");
    }
});

test ("the heat cap, heat scale and emblem carry colour that the voice tints visibly turn", () =>
{
    const parse = filters.createFilterParser();
    const tints = ["saturate(.4) hue-rotate(43deg)", "hue-rotate(-41deg)"].map (parse);
    const pictures = [["heat-cap", picture ("heat-cap")], ["heat-cap sprite", sprite ("heat-cap")], ["heat-scale sprite", sprite ("heat-scale")],
                      ["logo-prism", picture ("logo-prism")]];

    for (const [name, image] of pictures)
    {
        const opaque = pixels (image, 200).filter ((p) => luma (p) > 30);
        const chroma = mean (opaque.map (([r, g, b]) => Math.max (r, g, b) - Math.min (r, g, b)));
        assert.ok (chroma > 30, name + " is coloured (mean chroma " + chroma.toFixed (1) + ")");

        for (const tint of tints)
        {
            const shift = mean (opaque.map ((p) =>
            {
                const out = filters.filterChannels (tint.matrices, p.slice (0, 3).map ((c) => c / 255));
                return Math.abs (out[0] * 255 - p[0]) + Math.abs (out[1] * 255 - p[1]) + Math.abs (out[2] * 255 - p[2]);
            }));
            assert.ok (shift > 25, name + " changes visibly under " + tint.key + " (" + shift.toFixed (1) + ")");
        }
    }
});

test ("display layers and display sprites are empty glass", () =>
{
    const displays = table.layers.filter ((l) => l.role === "display");
    const images = displays.map ((l) => [l.id, picture (l.id)])
                           .concat (Object.keys (table.knobRendering.sprites).filter ((id) => id.endsWith ("-display")).map ((id) => [id + " sprite", sprite (id)]));

    for (const [name, image] of images)
    {
        const brightest = pixels (image, 1).reduce ((most, p) => Math.max (most, luma (p)), 0);
        assert.ok (brightest < 110, name + " holds nothing bright (" + brightest.toFixed (1) + ")");
    }
});

test ("lit LED segments still read, dark but distinct, under the dimming filter: red at the top of each column, amber below", () =>
{
    const dim = filters.createFilterParser() ("brightness(.16) saturate(.30)");
    const floor = picture ("meter-in-well");
    const floorLuma = luma (floor.rgba.subarray (((floor.height >> 1) * floor.width + 6) * 4));

    for (const layer of table.layers.filter ((l) => l.role === "meterLED"))
    {
        const lit = pixels (picture (layer.id), 255).map ((p) => filters.filterChannels (dim.matrices, p.slice (0, 3).map ((c) => c / 255)).map ((c) => c * 255));
        const [r, g] = [mean (lit.map ((p) => p[0])), mean (lit.map ((p) => p[1]))];
        const dimmed = mean (lit.map (luma));
        assert.ok (dimmed >= 15 && dimmed <= 45, layer.id + " dims to " + dimmed.toFixed (1));
        assert.ok (dimmed > floorLuma + 10, layer.id + " stands out from its well");
        assert.ok (Number (layer.id.slice (-2)) <= 4 ? g / r < 0.82 : g / r >= 0.82, layer.id + " keeps its colour: g/r " + (g / r).toFixed (2));
    }
});
