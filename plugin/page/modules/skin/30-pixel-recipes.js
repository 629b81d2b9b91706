// Pixel recipes that make a key's other states from the photograph's own pictures, and the
// neutralised backplate. Each works in place on RGBA bytes (an ImageData's data) and leaves
// pixels with alpha 0 alone. Pure.

function lumaOf (r, g, b)
{
    return 0.25 * r + 0.58 * g + 0.17 * b;
}

function clampUnit (value)
{
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

// Separates an engraved glyph from a lit key's glow: dark and coloured pixels fade out.
function letterRecipe (data)
{
    for (let i = 0; i < data.length; i += 4)
    {
        if (data[i + 3] === 0)
            continue;

        const ink = clampUnit ((data[i + 1] - 54) / 135);
        data[i + 3] = data[i + 3] * ink;

        if (ink > 0)
        {
            data[i] = Math.min (255, data[i] + 12);
            data[i + 1] = Math.min (255, data[i + 1] + 8);
            data[i + 2] = Math.min (255, data[i + 2] + 5);
        }
    }
}

// Removes a lamp's reflected red or amber light: warm pixels turn to a grey from their green.
function offGlowRecipe (data)
{
    for (let i = 0; i < data.length; i += 4)
    {
        if (data[i + 3] === 0)
            continue;

        const r = data[i], g = data[i + 1], b = data[i + 2];
        const warmth = clampUnit ((r - Math.min (g, b) - 3) / 12);
        data[i] = r * (1 - warmth) + 0.72 * g * warmth;
        data[i + 1] = g * (1 - warmth) + 0.73 * g * warmth;
        data[i + 2] = b * (1 - warmth) + 0.75 * g * warmth;
    }
}

// Where a lit key's lamp glows (as fractions of the key) and how much red it adds: the
// faceplate's keys have their lamp low on the left; the AD/DA screen's keys glow in the middle.
const LIT_FACEPLATE = Object.freeze ({ lampX: 0.26, lampWidth: 0.61, lampRed: 42 });
const LIT_CENTRED = Object.freeze ({ lampX: 0.5, lampWidth: 0.7, lampRed: 48 });

// A key with its red backlight on: a lamp glow low on the key and a lit bottom rim; bright
// pixels (the lettering) keep their colour. shape: LIT_FACEPLATE (the default) or LIT_CENTRED.
function litRecipe (data, width, height, shape)
{
    const lit = shape || LIT_FACEPLATE;

    for (let row = 0; row < height; ++row)
    {
        const iy = (row + 0.5) / height;

        for (let column = 0; column < width; ++column)
        {
            const i = (row * width + column) * 4;

            if (data[i + 3] === 0)
                continue;

            const ix = (column + 0.5) / width;
            const side = Math.pow (Math.sin (Math.PI * ix), 0.8);
            const rim = Math.exp (-Math.pow ((iy - 0.89) / 0.055, 2)) * side;
            const lamp = Math.exp (-(Math.pow ((ix - lit.lampX) / lit.lampWidth, 2) + Math.pow ((iy - 0.7) / 0.53, 2)));
            const strength = 0.79 * lamp + 0.82 * rim;
            const r = data[i], g = data[i + 1], b = data[i + 2];
            const keep = Math.min (1, Math.pow (lumaOf (r, g, b) / 178, 2));
            const dim = 1 - keep;

            data[i] = r + dim * (lit.lampRed * strength + 60 * rim);
            data[i + 1] = g * (1 - dim * 0.40 * lamp) + dim * 14 * rim;
            data[i + 2] = b * (1 - dim * 0.16 * lamp) + dim * 15 * rim;
        }
    }
}

// The red glow of lit keys on a panel turns grey inside the given rectangles (panel pixels);
// the brass engraving (green well above blue) stays.
function neutraliseGlow (data, width, height, rects)
{
    rects.forEach (function (rect)
    {
        const x0 = Math.max (0, rect[0]), y0 = Math.max (0, rect[1]);
        const x1 = Math.min (width, rect[0] + rect[2]), y1 = Math.min (height, rect[1] + rect[3]);

        for (let y = y0; y < y1; ++y)
        {
            for (let x = x0; x < x1; ++x)
            {
                const i = (y * width + x) * 4;
                const r = data[i], g = data[i + 1], b = data[i + 2];

                if (r > g + 2 && g <= 1.2 * b + 4)
                {
                    const grey = (g + b) / 2;
                    data[i] = grey;
                    data[i + 1] = grey;
                    data[i + 2] = grey;
                }
            }
        }
    });
}

if (typeof module === "object" && module.exports)
{
    module.exports = { LIT_FACEPLATE, LIT_CENTRED, lumaOf, letterRecipe, offGlowRecipe, litRecipe, neutraliseGlow };
}
