// The data blocks made from the faceplate's art: the table (art/faceplate.json) and the
// pictures the art generator wrote (art/layers/<id>.png, the atlas). Each picture goes in as a
// base64 data URI; a picture that is missing or not of its box's size stops the build.
//
//   torvel-art        the faceplate manifest: version, width, height, source, composite, the
//                     layer records (id, name, group, src, x, y, width, height, role, control,
//                     text, pivot, data) in drawing order, and knobRendering (version, dials,
//                     sprites, patches, image)
//   torvel-dials      the dial records alone
//   torvel-meter-art  the dB scale's marks and the 36 lit LED segment pictures
"use strict";

const fs = require ("fs");
const path = require ("path");
const { readPngHeader } = require ("./art/png.js");

// The page's own art folder.
const artDir = path.resolve (__dirname, "..", "art");

const layerKeys = ["id", "name", "group", "src", "x", "y", "width", "height", "role", "control", "text", "pivot", "data"];

function readTable (artDir)
{
    const file = path.join (artDir, "faceplate.json");

    try
    {
        return JSON.parse (fs.readFileSync (file, "utf8"));
    }
    catch (error)
    {
        throw new Error (file + " could not be read: " + error.message);
    }
}

function pictureUri (file, width, height)
{
    if (! fs.existsSync (file))
        throw new Error ("the picture " + file + " is missing (run plugin/page/tools/art/generate.js)");

    const bytes = fs.readFileSync (file);
    const header = readPngHeader (bytes);

    if (header === null)
        throw new Error (file + " is not a PNG picture");

    if (header.width !== width || header.height !== height)
        throw new Error (file + " is " + header.width + " x " + header.height + ", its box " + width + " x " + height);

    return "data:image/png;base64," + bytes.toString ("base64");
}

function layerRecord (artDir, layer)
{
    const src = "layers/" + layer.id + ".png";
    const full = Object.assign ({}, layer, { src, data: pictureUri (path.join (artDir, src), layer.width, layer.height) });
    const record = {};
    layerKeys.forEach ((key) => { if (full[key] !== undefined) record[key] = full[key]; });
    return record;
}

function artBlockTexts (artDir)
{
    const table = readTable (artDir);
    const rendering = table.knobRendering;
    const layers = table.layers.map ((layer) => layerRecord (artDir, layer));
    const atlas = rendering.atlas;

    const manifest = {
        version: 1,
        width: table.plate.width,
        height: table.plate.height,
        source: table.plate.source,
        composite: table.plate.composite,
        layers: layers,
        knobRendering: {
            version: 1,
            dials: rendering.dials,
            sprites: rendering.sprites,
            patches: rendering.patches,
            image: pictureUri (path.join (artDir, atlas.file), atlas.width, atlas.height)
        }
    };

    const segs = {};
    layers.filter ((layer) => layer.role === "meterLED").sort ((a, b) => a.id < b.id ? -1 : 1).forEach ((layer) =>
    {
        segs[layer.id] = { x: layer.x, y: layer.y, w: layer.width, h: layer.height, data: layer.data };
    });

    return {
        "torvel-art": JSON.stringify (manifest),
        "torvel-dials": JSON.stringify (rendering.dials),
        "torvel-meter-art": JSON.stringify ({ ticks: table.meterTicks, segs: segs })
    };
}

module.exports = { artBlockTexts, readTable, artDir };
