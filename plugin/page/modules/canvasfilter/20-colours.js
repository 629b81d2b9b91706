// Colours read from their texts, and colour texts passed through a filter. Texts that are not
// "#rrggbb" or rgb()/rgba() are resolved through readBack (text) -> the text a 2-D context
// gives back for it as a fill style, or null. Pure.

const COLOUR_CACHE_LIMIT = 4096;
const hexColour = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;
const NUMBER = "[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:e[+-]?\\d+)?";
const rgbColour = new RegExp ("^rgba?\\(\\s*(" + NUMBER + ")\\s*[\\s,]\\s*(" + NUMBER + ")\\s*[\\s,]\\s*(" + NUMBER + ")"
                              + "(?:\\s*[\\s,/]\\s*(" + NUMBER + ")(%?))?\\s*\\)$", "i");
const blackNames = /^(black|#000|#000000)$/i;

function clampTo (value, limit)
{
    return value < 0 ? 0 : (value > limit ? limit : value);
}

// { r, g, b in 0..255, a in 0..1 } from "#rrggbb" or rgb()/rgba() text, else null.
function colourFromText (text)
{
    const trimmed = text.trim();
    const hex = hexColour.exec (trimmed);

    if (hex)
        return { r: parseInt (hex[1], 16), g: parseInt (hex[2], 16), b: parseInt (hex[3], 16), a: 1 };

    const rgb = rgbColour.exec (trimmed);

    if (! rgb)
        return null;

    let alpha = rgb[4] === undefined ? 1 : Number (rgb[4]) / (rgb[5] === "%" ? 100 : 1);
    const channels = [Number (rgb[1]), Number (rgb[2]), Number (rgb[3])];

    if (! channels.every (Number.isFinite) || ! Number.isFinite (alpha))
        return null;

    alpha = clampTo (alpha, 1);
    return { r: clampTo (channels[0], 255), g: clampTo (channels[1], 255), b: clampTo (channels[2], 255), a: alpha };
}

function createColourReader (readBack)
{
    const cache = new Map();

    return function readColour (text)
    {
        if (cache.has (text))
            return cache.get (text);

        if (cache.size > COLOUR_CACHE_LIMIT)
            cache.clear();

        let colour = colourFromText (text);

        if (colour === null && typeof readBack === "function")
        {
            const back = readBack (text);

            if (typeof back === "string" && ((back !== text && back !== "#000000") || blackNames.test (text.trim())))
                colour = colourFromText (back);
        }

        cache.set (text, colour);
        return colour;
    };
}

// filteredColour (filter, text): the colour text after the filter's matrices, with the colour's
// own alpha; an unknown colour passes unchanged.
function createColourFilter (readColour)
{
    const cache = new Map();

    return function filteredColour (filter, text)
    {
        const key = filter.key + "\u0000" + text;

        if (cache.has (key))
            return cache.get (key);

        if (cache.size > COLOUR_CACHE_LIMIT)
            cache.clear();

        const colour = readColour (text);
        let out = text;

        if (colour !== null)
        {
            const c = filterChannels (filter.matrices, [colour.r / 255, colour.g / 255, colour.b / 255]);
            out = "rgba(" + Math.round (255 * c[0]) + "," + Math.round (255 * c[1]) + "," + Math.round (255 * c[2]) + "," + colour.a + ")";
        }

        cache.set (key, out);
        return out;
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { COLOUR_CACHE_LIMIT, colourFromText, createColourReader, createColourFilter };
}
