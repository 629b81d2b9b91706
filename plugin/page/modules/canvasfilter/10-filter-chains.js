// Filter texts as chains of colour matrices, as the filter functions of the W3C Filter Effects
// Module Level 1 define them. A matrix is 3 rows of [red weight, green weight, blue weight,
// offset] in 0..1 units; after each matrix every channel is clamped to 0..1, as Chromium's
// own filter does. Pure.

const PARSE_CACHE_LIMIT = 256;
const leadingNumber = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?/i;
const filterFunction = /([a-z-]+)\(([^()]*)\)/gi;
const IDENTITY_TOLERANCE = 1e-12;

// An amount: empty means 1; a finite, non-negative leading number, a percentage when it ends in "%".
function filterAmount (argument)
{
    if (argument === "")
        return 1;

    const match = leadingNumber.exec (argument);
    const value = match ? Number (match[0]) : NaN;

    if (! Number.isFinite (value) || value < 0)
        return NaN;

    return argument.endsWith ("%") ? value / 100 : value;
}

const angleUnits = { grad: Math.PI / 200, turn: 2 * Math.PI, rad: 1, deg: Math.PI / 180 };

// An angle in radians: empty means 0; a number with a unit, or a plain 0.
function filterAngle (argument)
{
    if (argument === "")
        return 0;

    const match = leadingNumber.exec (argument);

    if (! match)
        return NaN;

    const value = Number (match[0]);
    const unit = argument.slice (match[0].length).trim().toLowerCase();

    if (unit === "")
        return value === 0 ? 0 : NaN;

    return Object.prototype.hasOwnProperty.call (angleUnits, unit) ? value * angleUnits[unit] : NaN;
}

function linearMatrix (slope, intercept)
{
    return [[slope, 0, 0, intercept], [0, slope, 0, intercept], [0, 0, slope, intercept]];
}

function saturateMatrix (s)
{
    return [[0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s, 0],
            [0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s, 0],
            [0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s, 0]];
}

function hueRotateMatrix (radians)
{
    const c = Math.cos (radians), s = Math.sin (radians);
    return [[0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928, 0],
            [0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283, 0],
            [0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072, 0]];
}

function grayscaleMatrix (a)
{
    const k = 1 - a;
    return [[0.2126 + 0.7874 * k, 0.7152 - 0.7152 * k, 0.0722 - 0.0722 * k, 0],
            [0.2126 - 0.2126 * k, 0.7152 + 0.2848 * k, 0.0722 - 0.0722 * k, 0],
            [0.2126 - 0.2126 * k, 0.7152 - 0.7152 * k, 0.0722 + 0.9278 * k, 0]];
}

function sepiaMatrix (a)
{
    const k = 1 - a;
    return [[0.393 + 0.607 * k, 0.769 - 0.769 * k, 0.189 - 0.189 * k, 0],
            [0.349 - 0.349 * k, 0.686 + 0.314 * k, 0.168 - 0.168 * k, 0],
            [0.272 - 0.272 * k, 0.534 - 0.534 * k, 0.131 + 0.869 * k, 0]];
}

// Each function: how its argument is read, and its matrix (opacity has none).
const filterFunctions = {
    brightness: { read: filterAmount, matrix: function (a) { return linearMatrix (a, 0); } },
    contrast: { read: filterAmount, matrix: function (a) { return linearMatrix (a, 0.5 - 0.5 * a); } },
    saturate: { read: filterAmount, matrix: saturateMatrix },
    "hue-rotate": { read: filterAngle, matrix: hueRotateMatrix },
    grayscale: { read: filterAmount, cap: true, matrix: grayscaleMatrix },
    sepia: { read: filterAmount, cap: true, matrix: sepiaMatrix },
    invert: { read: filterAmount, cap: true, matrix: function (a) { return linearMatrix (1 - 2 * a, a); } },
    opacity: { read: filterAmount, cap: true, matrix: null }
};

function isIdentity (matrix)
{
    return matrix.every (function (row, r)
    {
        return row.every (function (value, c) { return Math.abs (value - (r === c ? 1 : 0)) <= IDENTITY_TOLERANCE; });
    });
}

function isFiniteMatrix (matrix)
{
    return matrix.every (function (row) { return row.every (Number.isFinite); });
}

// text -> { key, matrices, alpha } or null (the call is drawn unfiltered).
function parseFilterUncached (text)
{
    const trimmed = String (text).trim();

    if (trimmed === "" || trimmed.toLowerCase() === "none" || trimmed.replace (filterFunction, "").trim() !== "")
        return null;

    const matrices = [];
    let alpha = 1;

    for (const match of trimmed.matchAll (filterFunction))
    {
        const kind = filterFunctions[match[1].toLowerCase()];

        if (kind === undefined)
            return null;

        let amount = kind.read (match[2].trim());

        if (Number.isNaN (amount))
            return null;

        if (kind.cap)
            amount = Math.min (1, amount);

        if (kind.matrix === null)
        {
            alpha *= amount;
            continue;
        }

        const matrix = kind.matrix (amount);

        if (! isFiniteMatrix (matrix))
            return null;

        if (! isIdentity (matrix))
            matrices.push (matrix);
    }

    return matrices.length === 0 && alpha === 1 ? null : { key: trimmed, matrices: matrices, alpha: alpha };
}

function createFilterParser ()
{
    const cache = new Map();

    return function parseFilter (text)
    {
        const key = String (text);

        if (cache.has (key))
            return cache.get (key);

        if (cache.size > PARSE_CACHE_LIMIT)
            cache.clear();

        const result = parseFilterUncached (key);
        cache.set (key, result);
        return result;
    };
}

// Red, green and blue in 0..1 through the chain, clamped after each matrix.
function filterChannels (matrices, rgb)
{
    let r = rgb[0], g = rgb[1], b = rgb[2];

    for (let i = 0; i < matrices.length; ++i)
    {
        const m = matrices[i];
        const nr = m[0][0] * r + m[0][1] * g + m[0][2] * b + m[0][3];
        const ng = m[1][0] * r + m[1][1] * g + m[1][2] * b + m[1][3];
        const nb = m[2][0] * r + m[2][1] * g + m[2][2] * b + m[2][3];
        r = nr < 0 ? 0 : (nr > 1 ? 1 : nr);
        g = ng < 0 ? 0 : (ng > 1 ? 1 : ng);
        b = nb < 0 ? 0 : (nb > 1 ? 1 : nb);
    }

    return [r, g, b];
}

// Every pixel whose alpha is not 0, in place (RGBA bytes, not premultiplied).
function filterPixels (matrices, data)
{
    const rgb = [0, 0, 0];

    for (let i = 0; i < data.length; i += 4)
    {
        if (data[i + 3] === 0)
            continue;

        rgb[0] = data[i] / 255;
        rgb[1] = data[i + 1] / 255;
        rgb[2] = data[i + 2] / 255;
        const out = filterChannels (matrices, rgb);
        data[i] = Math.round (255 * out[0]);
        data[i + 1] = Math.round (255 * out[1]);
        data[i + 2] = Math.round (255 * out[2]);
    }
}

if (typeof module === "object" && module.exports)
{
    module.exports = { PARSE_CACHE_LIMIT, filterAmount, filterAngle, parseFilterUncached, createFilterParser, filterChannels, filterPixels };
}
