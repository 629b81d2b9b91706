// A small PNG writer and header reader for the faceplate's pictures.
//
// The writer stores 8-bit RGB (colour type 2) when every pixel is opaque and
// 8-bit RGBA (colour type 6) otherwise, never interlaced. Each row takes the
// filter (none, sub, up, average, Paeth) whose output has the smallest sum of
// absolute values, and the rows are deflated at level 9, so the same pixels
// always give the same bytes, whatever browser drew them.
"use strict";

const zlib = require ("zlib");

const signature = Buffer.from ([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const crcTable = (() =>
{
    const table = new Uint32Array (256);

    for (let n = 0; n < 256; ++n)
    {
        let c = n;

        for (let k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320 ^ (c >>> 1) : c >>> 1;

        table[n] = c >>> 0;
    }

    return table;
})();

function crc32 (bytes)
{
    let c = 0xffffffff;

    for (let i = 0; i < bytes.length; ++i)
        c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);

    return (c ^ 0xffffffff) >>> 0;
}

function chunk (type, data)
{
    const head = Buffer.alloc (8);
    head.writeUInt32BE (data.length, 0);
    head.write (type, 4, "ascii");
    const tail = Buffer.alloc (4);
    tail.writeUInt32BE (crc32 (Buffer.concat ([head.subarray (4), data])), 0);
    return Buffer.concat ([head, data, tail]);
}

function paeth (a, b, c)
{
    const p = a + b - c;
    const pa = Math.abs (p - a), pb = Math.abs (p - b), pc = Math.abs (p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

function filterRow (type, row, previous, bpp, out)
{
    for (let i = 0; i < row.length; ++i)
    {
        const a = i >= bpp ? row[i - bpp] : 0;
        const b = previous[i];
        const c = i >= bpp ? previous[i - bpp] : 0;
        const predictor = type === 0 ? 0 : type === 1 ? a : type === 2 ? b : type === 3 ? (a + b) >> 1 : paeth (a, b, c);
        out[i] = (row[i] - predictor) & 0xff;
    }
}

function cost (filtered)
{
    let sum = 0;

    for (let i = 0; i < filtered.length; ++i)
        sum += filtered[i] < 128 ? filtered[i] : 256 - filtered[i];

    return sum;
}

/** rgba: width × height × 4 bytes, not premultiplied. Returns the PNG file's bytes. */
function encodePng (width, height, rgba)
{
    if (rgba.length !== width * height * 4)
        throw new Error ("encodePng: " + rgba.length + " bytes for " + width + " x " + height + " pixels");

    let opaque = true;

    for (let i = 3; i < rgba.length && opaque; i += 4)
        opaque = rgba[i] === 255;

    const bpp = opaque ? 3 : 4;
    const stride = width * bpp;
    const raw = Buffer.alloc ((stride + 1) * height);
    let previous = new Uint8Array (stride);
    const candidates = [0, 1, 2, 3, 4].map (() => new Uint8Array (stride));

    for (let y = 0; y < height; ++y)
    {
        const row = new Uint8Array (stride);

        for (let x = 0; x < width; ++x)
            for (let k = 0; k < bpp; ++k)
                row[x * bpp + k] = rgba[(y * width + x) * 4 + k];

        let best = 0;
        let bestCost = Infinity;

        for (let type = 0; type < 5; ++type)
        {
            filterRow (type, row, previous, bpp, candidates[type]);
            const c = cost (candidates[type]);

            if (c < bestCost)
            {
                bestCost = c;
                best = type;
            }
        }

        raw[y * (stride + 1)] = best;
        raw.set (candidates[best], y * (stride + 1) + 1);
        previous = row;
    }

    const header = Buffer.alloc (13);
    header.writeUInt32BE (width, 0);
    header.writeUInt32BE (height, 4);
    header[8] = 8;
    header[9] = opaque ? 2 : 6;

    return Buffer.concat ([signature,
                           chunk ("IHDR", header),
                           chunk ("IDAT", zlib.deflateSync (raw, { level: 9, memLevel: 9 })),
                           chunk ("IEND", Buffer.alloc (0))]);
}

/** The size and colour type a PNG file's header gives, or null when it is not a PNG. */
function readPngHeader (bytes)
{
    if (bytes.length < 33 || ! bytes.subarray (0, 8).equals (signature) || bytes.toString ("ascii", 12, 16) !== "IHDR")
        return null;

    return { width: bytes.readUInt32BE (16), height: bytes.readUInt32BE (20), bitDepth: bytes[24], colourType: bytes[25] };
}

function unfilterRow (type, row, previous, bpp)
{
    for (let i = 0; i < row.length; ++i)
    {
        const a = i >= bpp ? row[i - bpp] : 0;
        const b = previous[i];
        const c = i >= bpp ? previous[i - bpp] : 0;
        const predictor = type === 0 ? 0 : type === 1 ? a : type === 2 ? b : type === 3 ? (a + b) >> 1 : paeth (a, b, c);
        row[i] = (row[i] + predictor) & 0xff;
    }
}

/** The pixels of a PNG as this writer stores them (8-bit RGB or RGBA, not interlaced):
    { width, height, rgba }. Anything else throws. */
function decodePng (bytes)
{
    const header = readPngHeader (bytes);

    if (header === null || header.bitDepth !== 8 || (header.colourType !== 2 && header.colourType !== 6) || bytes[28] !== 0)
        throw new Error ("decodePng reads only 8-bit, non-interlaced RGB or RGBA pictures");

    const parts = [];

    for (let at = 8; at < bytes.length;)
    {
        const length = bytes.readUInt32BE (at);
        const type = bytes.toString ("ascii", at + 4, at + 8);

        if (type === "IDAT")
            parts.push (bytes.subarray (at + 8, at + 8 + length));

        at += 12 + length;
    }

    const bpp = header.colourType === 6 ? 4 : 3;
    const stride = header.width * bpp;
    const raw = zlib.inflateSync (Buffer.concat (parts));
    const rgba = Buffer.alloc (header.width * header.height * 4);
    let previous = new Uint8Array (stride);

    for (let y = 0; y < header.height; ++y)
    {
        const row = Uint8Array.from (raw.subarray (y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        unfilterRow (raw[y * (stride + 1)], row, previous, bpp);

        for (let x = 0; x < header.width; ++x)
        {
            const at = (y * header.width + x) * 4;
            rgba[at] = row[x * bpp];
            rgba[at + 1] = row[x * bpp + 1];
            rgba[at + 2] = row[x * bpp + 2];
            rgba[at + 3] = bpp === 4 ? row[x * bpp + 3] : 255;
        }

        previous = row;
    }

    return { width: header.width, height: header.height, rgba };
}

module.exports = { encodePng, decodePng, readPngHeader };
