// One full faceplate frame: every layer in manifest order, each in its own save and restore,
// so no filter or transform leaks into the next.

const LED_FILTER = "brightness(.16) saturate(.30)";
const VOICE_FILTERS = { alloy: "saturate(.4) hue-rotate(43deg)", prism: "hue-rotate(-41deg)" };
const VOICE_TINTED_LAYERS = ["heat-cap", "heat-scale", "logo-prism"];
const LED_SEGMENT_PATTERN = /^meter-(in|out)-seg-\d\d$/;
const FILTER_MARGIN = 16;

// The filter a layer is drawn with, or null.
function layerFilter (id, voice)
{
    if (LED_SEGMENT_PATTERN.test (id))
        return LED_FILTER;

    if (VOICE_TINTED_LAYERS.indexOf (id) >= 0)
        return VOICE_FILTERS[String (voice).toLowerCase()] || null;

    return null;
}

// skin: { layers, layerOf, art, knobs, derived, slotXs, shared } where shared holds the page
// state s, the meter snapshot, routeSelections and pressedButton.
function createFrameDrawer (skin)
{
    const shared = skin.shared;

    function sourceOf (id)
    {
        const photograph = skin.art[id];
        return skin.knobs.material (id, photograph) || photograph;
    }

    function pictureFor (layer, sourcePicture, rulesContext)
    {
        const rule = statePicture (layer, rulesContext);

        if (rule.kind === "neutral")
            return skin.derived.neutralisedPanel (sourcePicture, layer);

        if (rule.kind === "bass")
            return skin.derived.bassSwitch (sourcePicture, rule.on);

        if (rule.kind === "recipe")
            return skin.derived.recipePicture (sourcePicture, layer.id, rule.recipe);

        if (rule.kind === "donor" && skin.art[rule.id])
            return skin.art[rule.id];

        return sourcePicture;
    }

    function chosenStage ()
    {
        const dialog = document.getElementById ("dialog");
        return dialog && dialog.open ? dialog.getAttribute ("data-stage") : null;
    }

    function drawLayer (context, layer, rulesContext, view)
    {
        const s = shared.s;
        const box = layerBox (layer, s.chain, skin.slotXs, skin.layerOf);
        const text = dynamicText (layer.id, s, shared.meters, shared.routeSelections);

        if (text !== null)
        {
            drawLayerText (context, box, text, textColourFor (layer.id));
            return;
        }

        const picture = pictureFor (layer, sourceOf (layer.id), rulesContext);
        const filter = layerFilter (layer.id, s.voice);

        if (filter !== null)
        {
            // A filter works on a layer the size of the clip: bounding it to the picture's
            // surroundings keeps each filtered draw small.
            context.beginPath();
            context.rect (box.x - FILTER_MARGIN, box.y - FILTER_MARGIN, box.width + 2 * FILTER_MARGIN, box.height + 2 * FILTER_MARGIN);
            context.clip();
            context.filter = filter;
        }

        if (! skin.knobs.paint (context, layer, box, view, picture))
            context.drawImage (picture, box.x, box.y, box.width, box.height);

        if (Object.prototype.hasOwnProperty.call (REFLECTING_KEYS, layer.id))
            drawKeyReflections (context, layer, function (id) { return keyState (id, s, shared.routeSelections) === true; }, skin.layerOf);
    }

    return function drawFrame (context)
    {
        const fx = window.TorvelFx;
        const view = fx && typeof fx.view === "function" ? fx.view (shared.s) : shared.s;
        const rulesContext = { s: shared.s, routeSelections: shared.routeSelections, pressedButton: shared.pressedButton, chosenStage: chosenStage() };

        context.setTransform (1, 0, 0, 1, 0, 0);
        context.clearRect (0, 0, PLATE_WIDTH, PLATE_HEIGHT);

        skin.layers.forEach (function (layer)
        {
            context.save();
            drawLayer (context, layer, rulesContext, view);
            context.restore();
        });
    };
}
