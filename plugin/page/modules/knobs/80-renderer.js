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
            if (picture)
                context.drawImage (picture, layer.x, layer.y, layer.width, layer.height);

            strokeTrack (context, scaleDial, dialValue (scaleDial, state));
        }

        if (pointerDial !== undefined)
        {
            const ruby = pointerDial.pointerLayer === pointerDial.scaleLayer && pointerDial.color === "ruby";
            strokeNeedle (context, pointerDial, dialValue (pointerDial, state), ruby);
        }

        context.restore();
        return true;
    }

    return { dials: dials, prepare: prepare, material: material, paint: paint };
}
