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
//   torvel-plugin-art the AD/DA screen's gain-reduction meter: its face (JPEG) and needle (PNG),
//                     by picture id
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

// The width and height of a baseline or progressive JPEG, from its first frame header; null when
// the bytes are no JPEG.
function readJpegSize (bytes)
{
    if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8)
        return null;

    for (let at = 2; at + 9 < bytes.length;)
    {
        if (bytes[at] !== 0xff)
            return null;

        const marker = bytes[at + 1];
        const length = bytes.readUInt16BE (at + 2);

        if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
            return { height: bytes.readUInt16BE (at + 5), width: bytes.readUInt16BE (at + 7) };

        at += 2 + length;
    }

    return null;
}

const pictureFormats = {
    png: { name: "PNG", mime: "image/png", size: readPngHeader },
    jpeg: { name: "JPEG", mime: "image/jpeg", size: readJpegSize }
};

// A picture as a data URI, after checking that it is what it says and of its box's size.
function pictureUri (file, width, height, formatName)
{
    const format = pictureFormats[formatName || "png"];

    if (! fs.existsSync (file))
        throw new Error ("the picture " + file + " is missing (run plugin/page/tools/art/generate.js)");

    const bytes = fs.readFileSync (file);
    const size = format.size (bytes);

    if (size === null)
        throw new Error (file + " is not a " + format.name + " picture");

    if (size.width !== width || size.height !== height)
        throw new Error (file + " is " + size.width + " x " + size.height + ", its box " + width + " x " + height);

    return "data:" + format.mime + ";base64," + bytes.toString ("base64");
}

function pluginArtBlock (artDir, pluginArt)
{
    const face = pluginArt["drosk-gr-face"], needle = pluginArt["drosk-gr-needle"];
    return {
        "drosk-gr-face": pictureUri (path.join (artDir, face.file), face.width, face.height, "jpeg"),
        "drosk-gr-needle": pictureUri (path.join (artDir, needle.file), needle.width, needle.height)
    };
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
        "torvel-meter-art": JSON.stringify ({ ticks: table.meterTicks, segs: segs }),
        "torvel-plugin-art": JSON.stringify (pluginArtBlock (artDir, table.pluginArt))
    };
}

module.exports = { artBlockTexts, readTable, readJpegSize, artDir };
