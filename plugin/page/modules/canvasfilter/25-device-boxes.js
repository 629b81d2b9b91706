// The device pixels a filtered call can touch: a shape's box through the context's transform,
// widened for strokes and text, rounded outward and clipped to the canvas. Pure.

const DEFAULT_EM = 16;

// transform: { a, b, c, d, e, f }. Returns { x, y, width, height }; width or height 0 when empty.
function deviceBox (transform, x0, y0, x1, y1, margin, canvasWidth, canvasHeight)
{
    const t = transform;
    const xs = [], ys = [];

    [[x0, y0], [x1, y0], [x0, y1], [x1, y1]].forEach (function (p)
    {
        xs.push (t.a * p[0] + t.c * p[1] + t.e);
        ys.push (t.b * p[0] + t.d * p[1] + t.f);
    });

    const grow = margin * Math.max (Math.hypot (t.a, t.b), Math.hypot (t.c, t.d)) + 1;
    const left = Math.max (0, Math.floor (Math.min.apply (null, xs) - grow));
    const top = Math.max (0, Math.floor (Math.min.apply (null, ys) - grow));
    const right = Math.min (canvasWidth, Math.ceil (Math.max.apply (null, xs) + grow));
    const bottom = Math.min (canvasHeight, Math.ceil (Math.max.apply (null, ys) + grow));

    if (! (right > left && bottom > top))
        return { x: left, y: top, width: 0, height: 0 };

    return { x: left, y: top, width: right - left, height: bottom - top };
}

// The em of a font text: its size in pixels, else its leading number, else 16.
function fontEm (font)
{
    const text = String (font);
    const size = /([\d.]+)px/.exec (text);
    const leading = /^\s*([\d.]+)/.exec (text);
    const em = size ? Number (size[1]) : (leading ? Number (leading[1]) : DEFAULT_EM);
    return Number.isFinite (em) && em > 0 ? em : DEFAULT_EM;
}

// How far a text's ink reaches from its drawing point: { left, right, ascent, descent }.
function textExtents (metrics, em, maxWidth)
{
    let left = metrics.actualBoundingBoxLeft, right = metrics.actualBoundingBoxRight;
    let ascent = metrics.actualBoundingBoxAscent, descent = metrics.actualBoundingBoxDescent;

    if (! [left, right, ascent, descent].every (Number.isFinite))
    {
        left = right = em * 4 + metrics.width;
        ascent = descent = em * 2;
    }

    if (typeof maxWidth === "number" && maxWidth < metrics.width)
    {
        left = Math.min (left, maxWidth + em);
        right = Math.min (right, maxWidth + em);
    }

    return { left: left, right: right, ascent: ascent, descent: descent };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { deviceBox, fontEm, textExtents };
}
