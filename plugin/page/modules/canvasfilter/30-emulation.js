// The emulation of the 2-D context's filter property for engines that ignore it: installed on
// the context prototype, it keeps each context's filter text itself and draws every call under
// an active filter with filtered colours (paths) or through a filtered raster (rectangles,
// text, images). A filter it does not understand draws the call unfiltered.

const RASTERS_PER_SOURCE = 12;

const copiedDrawingState = ["fillStyle", "strokeStyle", "lineWidth", "lineCap", "lineJoin", "miterLimit", "lineDashOffset",
                            "font", "textAlign", "textBaseline", "direction", "letterSpacing", "wordSpacing", "fontKerning",
                            "fontStretch", "fontVariantCaps", "textRendering", "imageSmoothingEnabled", "imageSmoothingQuality"];

function installCanvasFilterEmulation (prototype, gradientPrototype, parseFilter, readBack)
{
    const engine = {};
    ["save", "restore", "reset", "fill", "stroke", "fillRect", "strokeRect", "fillText", "strokeText", "drawImage",
     "createLinearGradient", "createRadialGradient", "createConicGradient"].forEach (function (name)
    {
        if (typeof prototype[name] === "function")
            engine[name] = prototype[name];
    });
    const engineAddColorStop = gradientPrototype.addColorStop;

    const contexts = new WeakMap();
    const recipes = new WeakMap();
    const filteredGradients = new WeakMap();
    const rasters = new WeakMap();
    const readColour = createColourReader (readBack);
    const filteredColour = createColourFilter (readColour);

    function stateOf (context)
    {
        let state = contexts.get (context);

        if (state === undefined)
        {
            state = { filter: "none", stack: [] };
            contexts.set (context, state);
        }

        return state;
    }

    function activeFilter (context)
    {
        const state = contexts.get (context);
        return state === undefined ? null : parseFilter (state.filter);
    }

    Object.defineProperty (prototype, "filter", {
        configurable: true,
        enumerable: true,
        get: function () { return stateOf (this).filter; },
        set: function (value) { stateOf (this).filter = value === null || value === undefined ? "none" : String (value); }
    });

    prototype.save = function ()
    {
        const state = stateOf (this);
        state.stack.push (state.filter);
        return engine.save.apply (this, arguments);
    };

    prototype.restore = function ()
    {
        const state = stateOf (this);

        if (state.stack.length > 0)
            state.filter = state.stack.pop();

        return engine.restore.apply (this, arguments);
    };

    if (engine.reset)
    {
        prototype.reset = function ()
        {
            contexts.delete (this);
            return engine.reset.apply (this, arguments);
        };
    }

    // Gradients remember how they were made, so a filtered copy can be made with filtered stops.
    ["createLinearGradient", "createRadialGradient", "createConicGradient"].forEach (function (name)
    {
        if (! engine[name])
            return;

        prototype[name] = function ()
        {
            const gradient = engine[name].apply (this, arguments);
            recipes.set (gradient, { kind: name, args: Array.prototype.slice.call (arguments), stops: [] });
            return gradient;
        };
    });

    gradientPrototype.addColorStop = function (offset, colour)
    {
        const result = engineAddColorStop.call (this, offset, colour);
        const recipe = recipes.get (this);

        if (recipe !== undefined)
            recipe.stops.push ([offset, String (colour)]);

        return result;
    };

    function filteredStyle (context, style, filter)
    {
        if (typeof style === "string")
            return filteredColour (filter, style);

        const recipe = recipes.get (style);

        if (recipe === undefined)
            return style;

        let byFilter = filteredGradients.get (style);

        if (byFilter === undefined)
        {
            byFilter = new Map();
            filteredGradients.set (style, byFilter);
        }

        if (! byFilter.has (filter.key))
        {
            const copy = engine[recipe.kind].apply (context, recipe.args);
            recipe.stops.forEach (function (stop) { engineAddColorStop.call (copy, stop[0], filteredColour (filter, stop[1])); });
            byFilter.set (filter.key, copy);
        }

        return byFilter.get (filter.key);
    }

    // A path's coverage does not depend on its colour, so filling or stroking it with the
    // filtered style draws exactly what the filter would.
    function pathCall (name, styleName)
    {
        prototype[name] = function ()
        {
            const filter = activeFilter (this);

            if (filter === null)
                return engine[name].apply (this, arguments);

            const style = this[styleName];
            const alpha = this.globalAlpha;

            try
            {
                this[styleName] = filteredStyle (this, style, filter);
                this.globalAlpha = alpha * filter.alpha;
                return engine[name].apply (this, arguments);
            }
            finally
            {
                this[styleName] = style;
                this.globalAlpha = alpha;
            }
        };
    }

    function withAlpha (context, factor, draw)
    {
        const alpha = context.globalAlpha;

        try
        {
            context.globalAlpha = alpha * factor;
            return draw();
        }
        finally
        {
            context.globalAlpha = alpha;
        }
    }

    function transformOf (context)
    {
        const m = context.getTransform();
        return { a: m.a, b: m.b, c: m.c, d: m.d, e: m.e, f: m.f };
    }

    // Draws draw (rasterContext) on a canvas the size of box, with the context's drawing state and
    // its transform shifted to the box, and filters the pixels; null when they cannot be read.
    function filteredRaster (context, box, transform, filter, draw)
    {
        const canvas = document.createElement ("canvas");
        canvas.width = box.width;
        canvas.height = box.height;
        const raster = canvas.getContext ("2d", { willReadFrequently: true });

        copiedDrawingState.forEach (function (name)
        {
            if (name in raster)
                raster[name] = context[name];
        });

        if (typeof context.getLineDash === "function")
            raster.setLineDash (context.getLineDash());

        raster.setTransform (transform.a, transform.b, transform.c, transform.d, transform.e - box.x, transform.f - box.y);
        draw (raster);

        let image;

        try
        {
            image = raster.getImageData (0, 0, box.width, box.height);
        }
        catch (error)
        {
            return null;
        }

        filterPixels (filter.matrices, image.data);
        raster.putImageData (image, 0, 0);
        return canvas;
    }

    // The raster at the box's origin, untransformed; the context's shadow, compositing and clip apply.
    function place (context, raster, box, filter)
    {
        engine.save.call (context);

        try
        {
            context.setTransform (1, 0, 0, 1, 0, 0);
            context.globalAlpha = context.globalAlpha * filter.alpha;
            engine.drawImage.call (context, raster, box.x, box.y);
        }
        finally
        {
            engine.restore.call (context);
        }
    }

    // Rectangles and text: box (context, args) gives the shape's user-space box and margin.
    function rasterCall (name, shapeOf)
    {
        prototype[name] = function ()
        {
            const filter = activeFilter (this);
            const args = arguments;

            if (filter === null)
                return engine[name].apply (this, args);

            const self = this;

            if (filter.matrices.length === 0)
                return withAlpha (this, filter.alpha, function () { return engine[name].apply (self, args); });

            const shape = shapeOf (this, args);
            const transform = transformOf (this);
            const box = deviceBox (transform, shape.x0, shape.y0, shape.x1, shape.y1, shape.margin, this.canvas.width, this.canvas.height);

            if (box.width === 0 || box.height === 0)
                return undefined;

            const raster = filteredRaster (this, box, transform, filter, function (r) { engine[name].apply (r, args); });

            if (raster === null)
                return engine[name].apply (this, args);

            place (this, raster, box, filter);
            return undefined;
        };
    }

    function rectShape (stroked)
    {
        return function (context, args)
        {
            const x = Number (args[0]), y = Number (args[1]), w = Number (args[2]), h = Number (args[3]);
            const margin = stroked ? (context.lineJoin === "miter" ? context.lineWidth * context.miterLimit : context.lineWidth) : 0;
            return { x0: Math.min (x, x + w), y0: Math.min (y, y + h), x1: Math.max (x, x + w), y1: Math.max (y, y + h), margin: margin };
        };
    }

    function textShape (stroked)
    {
        return function (context, args)
        {
            const em = fontEm (context.font);
            const extents = textExtents (context.measureText (String (args[0])), em, args.length > 3 ? Number (args[3]) : undefined);
            const x = Number (args[1]), y = Number (args[2]);
            return { x0: x - extents.left, y0: y - extents.ascent, x1: x + extents.right, y1: y + extents.descent,
                     margin: em * 0.25 + (stroked ? context.lineWidth : 0) };
        };
    }

    function sourceSize (source)
    {
        const pairs = [["naturalWidth", "naturalHeight"], ["videoWidth", "videoHeight"], ["displayWidth", "displayHeight"], ["width", "height"]];

        for (let i = 0; i < pairs.length; ++i)
        {
            const w = source[pairs[i][0]], h = source[pairs[i][1]];

            if (typeof w === "number" && typeof h === "number")
                return { width: w, height: h };
        }

        return { width: 0, height: 0 };
    }

    function rememberRaster (source, key, raster)
    {
        let entries = rasters.get (source);

        if (entries === undefined)
        {
            entries = new Map();
            rasters.set (source, entries);
        }

        if (entries.size >= RASTERS_PER_SOURCE)
            entries.delete (entries.keys().next().value);

        entries.set (key, raster);
    }

    prototype.drawImage = function (source)
    {
        const filter = activeFilter (this);
        const args = arguments;

        if (filter === null || source === this.canvas)
            return engine.drawImage.apply (this, args);

        const self = this;

        if (filter.matrices.length === 0)
            return withAlpha (this, filter.alpha, function () { return engine.drawImage.apply (self, args); });

        const size = sourceSize (source);
        const loading = typeof HTMLImageElement !== "undefined" && source instanceof HTMLImageElement && ! source.complete;

        if (! (size.width > 0 && size.height > 0) || loading)
            return engine.drawImage.apply (this, args);

        const n = args.length;
        const dest = n >= 9 ? [args[5], args[6], args[7], args[8]]
                   : n >= 5 ? [args[1], args[2], args[3], args[4]]
                   : [args[1], args[2], size.width, size.height];
        const x = Number (dest[0]), y = Number (dest[1]), w = Number (dest[2]), h = Number (dest[3]);
        const transform = transformOf (this);
        const box = deviceBox (transform, Math.min (x, x + w), Math.min (y, y + h), Math.max (x, x + w), Math.max (y, y + h), 0,
                               this.canvas.width, this.canvas.height);

        if (box.width === 0 || box.height === 0)
            return undefined;

        const live = typeof HTMLCanvasElement !== "undefined" && source instanceof HTMLCanvasElement && source.isConnected;
        const key = [filter.key, transform.a, transform.b, transform.c, transform.d, transform.e, transform.f]
                        .concat (Array.prototype.slice.call (args, 1))
                        .concat ([size.width, size.height, box.x, box.y, box.x + box.width, box.y + box.height,
                                  this.imageSmoothingEnabled, this.imageSmoothingQuality]).join ("|");
        const cached = live ? undefined : (rasters.get (source) || new Map()).get (key);
        let raster = cached;

        if (raster === undefined)
        {
            raster = filteredRaster (this, box, transform, filter, function (r) { engine.drawImage.apply (r, args); });

            if (raster === null)
                return engine.drawImage.apply (this, args);

            if (! live)
                rememberRaster (source, key, raster);
        }

        place (this, raster, box, filter);
        return undefined;
    };

    pathCall ("fill", "fillStyle");
    pathCall ("stroke", "strokeStyle");
    rasterCall ("fillRect", rectShape (false));
    rasterCall ("strokeRect", rectShape (true));
    rasterCall ("fillText", textShape (false));
    rasterCall ("strokeText", textShape (true));
}
