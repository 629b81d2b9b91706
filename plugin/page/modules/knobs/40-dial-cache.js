// The last drawing of each dial part (a track, a needle), kept while the dial's value and the
// filter stay the same: the lit arcs' and needles' blurred shadows take WebKitGTK's software
// canvas up to 3 ms each, so a dial that has not moved costs one image draw instead. Each part
// is drawn into its own canvas with the context's filter, then placed unfiltered, so it looks
// as if drawn in place.

function isIdentity (m)
{
    return m.a === 1 && m.b === 0 && m.c === 0 && m.d === 1 && m.e === 0 && m.f === 0;
}

function createDialCache ()
{
    const entries = new Map();

    // bounds: the plate area the part can touch; drawPart (context) draws it in plate coordinates.
    return function drawCached (context, partId, key, bounds, drawPart)
    {
        if (typeof context.getTransform !== "function" || ! isIdentity (context.getTransform()))
        {
            drawPart (context);
            return;
        }

        const filter = String (context.filter);
        const fullKey = key + "|" + filter;
        let entry = entries.get (partId);

        if (entry === undefined)
        {
            const x = Math.floor (bounds.x), y = Math.floor (bounds.y);
            const canvas = document.createElement ("canvas");
            canvas.width = Math.max (1, Math.ceil (bounds.x + bounds.width) - x);
            canvas.height = Math.max (1, Math.ceil (bounds.y + bounds.height) - y);
            entry = { key: null, canvas: canvas, context: canvas.getContext ("2d"), x: x, y: y };
            entries.set (partId, entry);
        }

        if (entry.key !== fullKey)
        {
            const part = entry.context;
            part.setTransform (1, 0, 0, 1, 0, 0);
            part.clearRect (0, 0, entry.canvas.width, entry.canvas.height);
            part.save();
            part.translate (-entry.x, -entry.y);
            part.filter = filter;
            drawPart (part);
            part.restore();
            entry.key = fullKey;
        }

        context.save();
        context.filter = "none";
        context.drawImage (entry.canvas, entry.x, entry.y);
        context.restore();
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { createDialCache };
}
