// Reads the pixels of a PNG file as the two harnesses write them (8 bits per
// channel, RGB or RGBA, not interlaced), for tests that look at a screenshot.
"use strict";

const fs = require ("fs");
const zlib = require ("zlib");

const channelsByColourType = { 2: 3, 6: 4 };

function paeth (a, b, c)
{
    const p = a + b - c;
    const pa = Math.abs (p - a), pb = Math.abs (p - b), pc = Math.abs (p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// { width, height, at (x, y) -> [r, g, b] }
function readPng (file)
{
    const bytes = fs.readFileSync (file);
    let width = 0, height = 0, channels = 0;
    const data = [];

    for (let at = 8; at < bytes.length;)
    {
        const length = bytes.readUInt32BE (at);
        const type = bytes.toString ("latin1", at + 4, at + 8);
        const body = bytes.subarray (at + 8, at + 8 + length);

        if (type === "IHDR")
        {
            [width, height] = [body.readUInt32BE (0), body.readUInt32BE (4)];
            channels = channelsByColourType[body[9]];

            if (body[8] !== 8 || channels === undefined || body[12] !== 0)
                throw new Error (file + ": only 8-bit RGB or RGBA PNG without interlacing is read here");
        }
        else if (type === "IDAT")
        {
            data.push (body);
        }

        at += 12 + length;
    }

    const raw = zlib.inflateSync (Buffer.concat (data));
    const stride = width * channels;
    const pixels = Buffer.alloc (stride * height);

    for (let y = 0; y < height; ++y)
    {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray (y * (stride + 1) + 1, (y + 1) * (stride + 1));

        for (let x = 0; x < stride; ++x)
        {
            const left = x >= channels ? pixels[y * stride + x - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
            const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
            const predicted = [0, left, up, (left + up) >> 1, paeth (left, up, upLeft)][filter];
            pixels[y * stride + x] = (line[x] + predicted) & 0xff;
        }
    }

    return {
        width,
        height,
        at: (x, y) => Array.from (pixels.subarray ((y * width + x) * channels, (y * width + x) * channels + 3))
    };
}

module.exports = { readPng };
