// Starts the faceplate: reads the manifest, decodes every picture, then builds the hotspots,
// draws once and marks #skin-root ready. From then on every change of the page state, the
// meter readouts or the dialog schedules one redraw on the next animation frame.

const shared = {
    s: window.Torvel.getState(),
    meters: null,
    routeSelections: { body: "body", silk: "silk" },
    pressedButton: ""
};

function loadImage (source)
{
    return new Promise (function (resolve, reject)
    {
        const image = new Image();
        image.onload = function () { resolve (image); };
        image.onerror = function () { reject (new Error ("Image could not be read")); };
        image.src = source;
    });
}

function startFaceplate ()
{
    const canvas = document.getElementById ("plateCanvas");
    const root = document.getElementById ("skin-root");
    const context = canvas.getContext ("2d", { alpha: false });
    const manifest = JSON.parse (document.getElementById ("torvel-art").textContent);
    const layersById = {};
    manifest.layers.forEach (function (layer) { layersById[layer.id] = layer; });
    const layerOf = function (id) { return Object.prototype.hasOwnProperty.call (layersById, id) ? layersById[id] : undefined; };
    const knobs = window.TorvelKnobRenderer.make (manifest.knobRendering, layersById);
    const art = {};
    let initialized = false;
    let pendingFrame = null;
    const slotXs = chainSlotXs (layerOf);

    const drawFrame = createFrameDrawer ({
        layers: manifest.layers, layerOf: layerOf, art: art, knobs: knobs, derived: createDerivedPictures(),
        slotXs: slotXs, shared: shared
    });

    function redraw ()
    {
        if (pendingFrame !== null)
            return;

        pendingFrame = requestAnimationFrame (function ()
        {
            pendingFrame = null;

            if (initialized)
                drawFrame (context);
        });
    }

    window.TorvelSkinRedraw = Object.freeze (function () { redraw(); });

    window.Torvel.subscribe (function (state)
    {
        shared.s = state;
        skinHotspots.refresh();
        redraw();
    });

    window.TorvelAudition.subscribe (function (snapshot)
    {
        shared.meters = snapshot;
        redraw();
    });

    const dialog = document.getElementById ("dialog");

    if (dialog)
        new MutationObserver (redraw).observe (dialog, { attributes: true, attributeFilter: ["open", "data-stage"] });

    const decoded = manifest.layers.map (function (layer)
    {
        return loadImage (layer.data).then (function (image) { art[layer.id] = image; });
    });

    Promise.all (decoded.concat ([knobs.prepare (loadImage)])).then (function ()
    {
        initialized = true;
        skinHotspots.build ({ layerOf: layerOf, slotXs: slotXs, shared: shared, redraw: redraw });
        drawFrame (context);
        root.setAttribute ("data-ready", "true");
    }).catch (function (error)
    {
        console.error ("TORVEL faceplate", error);
    });
}

startFaceplate();
