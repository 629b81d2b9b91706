// The knob renderer: clean atlas pictures of scales, caps, displays and panels, the patched
// panels, and the dials' lit arcs and needles drawn by value over them.

function layerLookup (layersById)
{
    if (layersById instanceof Map)
        return function (id) { return layersById.get (id); };

    return function (id) { return layersById && Object.prototype.hasOwnProperty.call (layersById, id) ? layersById[id] : undefined; };
}

function offscreenCanvas (width, height)
{
    const canvas = document.createElement ("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

// The plate area a track can touch: the arc, its graduations and the lit arc's glow.
function trackBounds (dial)
{
    const reach = 2 * dial.trackWidth + 14;
    const rx = dial.trackRadii[0] + reach, ry = dial.trackRadii[1] + reach;
    return { x: dial.center[0] - rx, y: dial.center[1] - ry, width: 2 * rx, height: 2 * ry };
}

// The plate area a needle can touch at any value, with its shadow.
function needleBounds (dial)
{
    const reach = dial.needleRadii[1] + 2 * dial.needleWidth + 3;
    const squash = dial.trackRadii[1] / dial.trackRadii[0];
    return { x: dial.center[0] - reach, y: dial.center[1] - reach * squash, width: 2 * reach, height: 2 * reach * squash };
}

function makeKnobRenderer (knobRendering, layersById)
{
    const dials = knobRendering.dials || {};
    const sprites = knobRendering.sprites || {};
    const patches = knobRendering.patches || {};
    const layerOf = layerLookup (layersById);
    const dialByScale = new Map();
    const dialByPointer = new Map();
    const clean = new Map();
    const patched = new Map();
    const drawCached = createDialCache();

    Object.keys (dials).forEach (function (id)
    {
        dialByScale.set (dials[id].scaleLayer, dials[id]);
        dialByPointer.set (dials[id].pointerLayer, dials[id]);
    });

    // The knob whose value drives a dial is the control of its pointer layer.
    function dialValue (dial, state)
    {
        const pointer = layerOf (dial.pointerLayer);
        const values = state && state.v ? state.v : {};
        return normalisedValue (dial, pointer ? values[pointer.control] : undefined);
    }

    function prepare (loadImage)
    {
        return Promise.resolve (loadImage (knobRendering.image)).then (function (atlas)
        {
            Object.keys (sprites).forEach (function (id)
            {
                const r = sprites[id];
                const canvas = offscreenCanvas (r[2], r[3]);
                canvas.getContext ("2d").drawImage (atlas, r[0], r[1], r[2], r[3], 0, 0, r[2], r[3]);
                clean.set (id, canvas);
            });
        });
    }

    function material (id, photograph)
    {
        const sprite = clean.get (id);

        if (sprite === undefined)
            return null;

        if (! Object.prototype.hasOwnProperty.call (patches, id))
            return sprite;

        if (patched.has (id))
            return patched.get (id);

        if (! photograph)
            return null;

        const canvas = offscreenCanvas (photograph.naturalWidth || photograph.width, photograph.naturalHeight || photograph.height);
        const context = canvas.getContext ("2d");
        context.drawImage (photograph, 0, 0);
        context.drawImage (sprite, patches[id][0], patches[id][1]);
        patched.set (id, canvas);
        return canvas;
    }

    function paint (context, layer, box, state, picture)
    {
        const scaleDial = dialByScale.get (layer.id);
        const pointerDial = dialByPointer.get (layer.id);

        if (scaleDial === undefined && pointerDial === undefined)
            return false;

        context.save();
        context.translate (box.x, box.y);
        context.scale (box.width / layer.width, box.height / layer.height);
        context.translate (-layer.x, -layer.y);

        if (scaleDial !== undefined)
        {
            const v = dialValue (scaleDial, state);

            if (picture)
                context.drawImage (picture, layer.x, layer.y, layer.width, layer.height);

            drawCached (context, layer.id + "#track", String (v), trackBounds (scaleDial), function (c) { strokeTrack (c, scaleDial, v); });
        }

        if (pointerDial !== undefined)
        {
            const v = dialValue (pointerDial, state);
            const ruby = pointerDial.pointerLayer === pointerDial.scaleLayer && pointerDial.color === "ruby";
            drawCached (context, layer.id + "#needle", String (v), needleBounds (pointerDial), function (c) { strokeNeedle (c, pointerDial, v, ruby); });
        }

        context.restore();
        return true;
    }

    return { dials: dials, prepare: prepare, material: material, paint: paint };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { makeKnobRenderer, trackBounds, needleBounds };
}
