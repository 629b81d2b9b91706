// The screen itself: its state, its elements over the plate, its pictures and its draw.

const KEY_CANVAS_WIDTH = 96;
const KEY_CANVAS_HEIGHT = 43;
const KEY_CANVAS_SCALE = 2;
const KEY_BOX_ON_PLATE = [1439, 73, 96, 43];
const SWITCH_CLASS_MS = 900;

const addaState = {
    values: {},
    open: false,
    ready: false,
    meters: { elop: 0, fet: 0, ceil: 0, latency: 0, rate: 48000, factor: 4 },
    needles: { elop: 0, fet: 0 },
    motion: {},
    ripples: [],
    rings: [],
    pictures: null,
    materials: null
};

ADDA_PARAMS.forEach (function (p) { addaState.values[p.id] = p.def; });
ADDA_KNOBS.forEach (function (k) { addaState.motion[k.id] = newKnobMotion (addaState.values[k.id]); });

function reducedMotion ()
{
    return typeof window.matchMedia === "function" && window.matchMedia ("(prefers-reduced-motion: reduce)").matches;
}

function percent (value, whole)
{
    return (100 * value / whole).toFixed (4) + "%";
}

function placeInPercent (element, x, y, w, h, width, height)
{
    element.style.left = percent (x, width);
    element.style.top = percent (y, height);
    element.style.width = percent (w, width);
    element.style.height = percent (h, height);
}

function makeElement (tag, id, attributes)
{
    const element = document.createElement (tag);

    if (id)
        element.id = id;

    Object.keys (attributes || {}).forEach (function (name) { element.setAttribute (name, attributes[name]); });
    return element;
}

// The elements of the screen inside #plate-shell. The style sheet stacks them; the key comes
// before the screen in document order, so Tab goes from the key into the open screen.
function buildScreenElements ()
{
    const shell = document.getElementById ("plate-shell");
    const dim = makeElement ("div", "adda-dim", { "aria-hidden": "true" });
    const screen = makeElement ("section", "adda-screen", { "aria-label": "AD/DA converter and SLAM! limiter", "aria-hidden": "true",
                                                          "data-state": "closed", inert: "" });
    const canvas = makeElement ("canvas", "addaCanvas", { width: String (SCREEN_WIDTH), height: String (SCREEN_HEIGHT), "aria-hidden": "true" });
    const hot = makeElement ("div", "adda-hot", { role: "group", "aria-label": "AD/DA controls" });
    const tip = makeElement ("div", "adda-tip", { "aria-hidden": "true" });
    const sweep = makeElement ("div", "adda-sweep", { "aria-hidden": "true" });
    const key = makeElement ("button", "adda-key", { type: "button", class: "adda-key", "aria-label": "AD/DA converter screen",
                                                     title: "AD/DA: converter and SLAM! limiter", "aria-expanded": "false",
                                                     "aria-controls": "adda-screen" });
    const keyCanvas = makeElement ("canvas", null, { width: String (KEY_CANVAS_WIDTH * KEY_CANVAS_SCALE),
                                                     height: String (KEY_CANVAS_HEIGHT * KEY_CANVAS_SCALE), "aria-hidden": "true" });

    tip.hidden = true;
    screen.append (canvas, hot, tip);
    key.append (keyCanvas);
    placeInPercent (key, KEY_BOX_ON_PLATE[0], KEY_BOX_ON_PLATE[1], KEY_BOX_ON_PLATE[2], KEY_BOX_ON_PLATE[3], SCREEN_WIDTH, 992);
    shell.append (dim, key, screen, sweep);

    return { shell: shell, screen: screen, canvas: canvas, context: canvas.getContext ("2d"), hot: hot, tip: tip, key: key,
             keyContext: keyCanvas.getContext ("2d") };
}

function loadAddaImage (source)
{
    return new Promise (function (resolve, reject)
    {
        const image = new Image();
        image.onload = function () { resolve (image); };
        image.onerror = function () { reject (new Error ("Image could not be read")); };
        image.src = source;
    });
}

function cropOf (atlas, r)
{
    const canvas = addaCanvas (r[2], r[3]);
    canvas.getContext ("2d").drawImage (atlas, r[0], r[1], r[2], r[3], 0, 0, r[2], r[3]);
    return canvas;
}

// Decodes every picture the screen uses; resolves to { pictures, materials }.
function loadScreenArt (manifest)
{
    const meterArt = JSON.parse (document.getElementById ("torvel-plugin-art").textContent);
    const rendering = manifest.knobRendering;
    const layers = {};
    manifest.layers.forEach (function (layer) { layers[layer.id] = layer; });

    const photographs = ["chassis", "bypass", "voice-ember", "voice-alloy", "body-route-l", "chain-body",
                         "screw-tone-0", "screw-tone-1", "screw-tone-2", "screw-tone-3", "body-display"];
    const decoded = {};
    const loads = photographs.map (function (id)
    {
        if (! layers[id])
            return Promise.reject (new Error ("no layer " + id));

        return loadAddaImage (layers[id].data).then (function (image) { decoded[id] = image; });
    });

    loads.push (loadAddaImage (rendering.image).then (function (image) { decoded.atlas = image; }));
    loads.push (loadAddaImage (meterArt["drosk-gr-face"]).then (function (image) { decoded.face = image; }));
    loads.push (loadAddaImage (meterArt["drosk-gr-needle"]).then (function (image) { decoded.needle = image; }));

    return Promise.all (loads).then (function ()
    {
        const sprite = function (id) { return rendering.sprites[id] ? cropOf (decoded.atlas, rendering.sprites[id]) : null; };
        const material = function (name)
        {
            const dial = rendering.dials[name];
            const scale = layers[dial.scaleLayer], cap = layers[dial.groupAnchor];
            return { dial: dial, scale: sprite (dial.scaleLayer), cap: sprite (dial.groupAnchor),
                     scaleOffset: [dial.center[0] - scale.x, dial.center[1] - scale.y],
                     capOffset: [dial.center[0] - cap.x, dial.center[1] - cap.y] };
        };

        return {
            pictures: {
                chassis: decoded.chassis, bypass: decoded.bypass, bypassLit: litKeyPicture (decoded.bypass),
                bigOn: decoded["voice-ember"], bigOff: decoded["voice-alloy"],
                smallOn: litKeyPicture (decoded["body-route-l"]), smallOff: decoded["body-route-l"],
                tile: decoded["chain-body"], display: sprite ("body-display") || decoded["body-display"],
                screws: [0, 1, 2, 3].map (function (i) { return decoded["screw-tone-" + i]; }),
                texture: makePanelTexture (), face: decoded.face, needle: decoded.needle
            },
            materials: { bond: material ("bond"), blend: material ("blend") }
        };
    });
}

function valueTextOf (id)
{
    return addaValueText (ADDA_PARAM_BY_ID[id], addaState.values[id]);
}

// What never changes: the chassis, the panels and the printed labels and lines. Their many
// shadowed letters are drawn once into the screen's backdrop.
function drawBackdrop (context, pictures)
{
    context.drawImage (pictures.chassis, 0, SCREEN_TOP_ON_PLATE, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    ADDA_PANELS.forEach (function (panel) { drawPanel (context, panel, pictures); });

    hairline (context, 47, 382, 530, 0.55);
    label (context, "SOFT SATURATION", 214.5, 530, { size: 11, colour: "#cbbfa7" });

    label (context, "ELOP  \u00b7  OPTICAL", 585, 248, { size: 12 });
    label (context, "FET  \u00b7  LIMITER", 900, 248, { size: 12 });
    hairline (context, 467, 705, 264, 0.6);
    hairline (context, 780, 1018, 264, 0.6);
    verticalRule (context, 742, 246, 534);
    [585, 900].forEach (function (x)
    {
        spacedText (context, "THRESHOLD", x - 8, 418, { size: 9.5, tracking: 0.16, colour: "#b8ac96", align: "right" });
    });
    label (context, "SC", 505, 503, { size: 10, align: "right" });
    label (context, "ATTACK", 822, 503, { size: 10, align: "right" });

    hairline (context, 1103, 1538, 298, 0.55);
    label (context, "CEILING", 1320.5, 318);
    label (context, "BITS", 1207, 594, { size: 9.5, colour: "#a89d89" });
    label (context, "DITHER", 1428, 594, { size: 9.5, colour: "#a89d89" });
}

// Every part of the screen is drawn into a picture of its own and kept while its look stays
// the same: shadowed letters and blurred needles are slow on WebKitGTK's software canvas, and
// a frame then only redraws what moved.
const drawPart = createDialCache();

function part (context, id, key, x, y, w, h, margin, draw)
{
    drawPart (context, id, key, { x: x - margin, y: y - margin, width: w + 2 * margin, height: h + 2 * margin }, draw);
}

function displayPart (context, pictures, x, y, w, h, caption, value, amber)
{
    part (context, "display@" + x + "," + y, caption + "|" + value + "|" + amber, x, y, w, h, 6, function (c)
    {
        drawDisplay (c, pictures.display, x, y, w, h, caption, value, amber);
    });
}

function drawConverter (context, pictures, active)
{
    displayPart (context, pictures, 62, 332, 115, 46, "INPUT", valueTextOf ("adda_input"));
    displayPart (context, pictures, 253, 332, 115, 46, "DRIVE", valueTextOf ("adda_drive"));

    if (active)
        displayPart (context, pictures, 42, 624, 345, 58, "CONVERTER", converterStatusText (addaState.meters));
    else
        displayPart (context, pictures, 42, 624, 345, 58, "CONVERTER OUT", "PRESS CONVERTER IN", false);
}

function drawCompressor (context, pictures)
{
    ADDA_METERS.forEach (function (meter)
    {
        const gr = addaState.needles[meter.key];
        part (context, "meter-" + meter.key, String (gr), meter.x, meter.y, meter.w, meter.h, 24, function (c)
        {
            drawGrMeter (c, meter, gr, pictures);
        });
    });

    displayPart (context, pictures, 673, 668, 138, 48, "OUTPUT", valueTextOf ("slam_output"));
    displayPart (context, pictures, 831, 668, 138, 48, "RELEASE", valueTextOf ("slam_release"));

    [["slam_elop_thr", 587], ["slam_fet_thr", 902]].forEach (function (threshold)
    {
        const text = valueTextOf (threshold[0]);
        part (context, "threshold-" + threshold[0], text, threshold[1], 404, 90, 28, 4, function (c)
        {
            spacedText (c, text, threshold[1], 418, { size: 13, tracking: 0.04, colour: AMBER_TEXT, align: "left" });
        });
    });
}

function drawOutput (context, pictures)
{
    displayPart (context, pictures, 1133, 232, 116, 40, null, valueTextOf ("adda_width"));
    displayPart (context, pictures, 1392, 232, 116, 40, null, valueTextOf ("adda_mono_hz"));
    displayPart (context, pictures, 1231, 480, 178, 38, null, valueTextOf ("adda_ceiling"));
    displayPart (context, pictures, 1107, 660, 205, 46, "LIMITER GR", limiterGrText (addaState.meters.ceil));
    displayPart (context, pictures, 1329, 660, 205, 46, "OVERS", oversamplingText (addaState.meters.factor, addaState.values.adda_bits));
}

function drawKnobs (context, materials)
{
    ADDA_KNOBS.forEach (function (knob)
    {
        const material = materials[knob.material];
        const n = addaNormalised (ADDA_PARAM_BY_ID[knob.id], addaState.motion[knob.id].shown);
        const reach = material.dial.trackRadii[0] + material.dial.trackWidth + 40;
        part (context, "knob-" + knob.id, String (n), knob.centre[0] - reach, knob.centre[1] - reach, 2 * reach, 2 * reach, 0, function (c)
        {
            drawScreenKnob (c, knob, material, n);
        });
    });
}

function drawKeys (context, pictures)
{
    ADDA_KEYS.forEach (function (key)
    {
        const on = keyIsOn (key, addaState.values);
        part (context, "key-" + key.id + "-" + key.value, String (on), key.x, key.y, key.w, key.h, 4, function (c)
        {
            drawKey (c, key, on, pictures);
        });
    });
}

function drawFlowTile (context, pictures, tile, b, lit)
{
    const middle = b.y + b.h / 2;
    context.drawImage (pictures.tile, b.x, b.y, b.w, b.h);

    if (! lit)
    {
        context.save();
        context.globalCompositeOperation = "multiply";
        context.fillStyle = "rgba(120,120,120,.55)";
        context.beginPath();
        context.roundRect (b.x + 3, b.y + 3, b.w - 6, b.h - 6, 6);
        context.fill();
        context.restore();
    }

    context.fillStyle = "#1d1b19";
    context.fillRect (b.x + 40, b.y + 20, b.w - 60, b.h - 40);
    drawLamp (context, b.x + 52, middle, lit);
    spacedText (context, tile.name, b.x + b.w / 2 + 14, middle + 1, { size: 15, tracking: 0.12, colour: lit ? "#ffe3b0" : "#9d978c" });
}

function drawFlowStrip (context, pictures, active, tileBoxes)
{
    FLOW_TILES.forEach (function (tile, i)
    {
        const b = tileBoxes[i];
        const lit = active && tileLit (tile.name, addaState.values);
        part (context, "tile-" + i, String (lit), b.x, b.y, b.w, b.h, 2, function (c) { drawFlowTile (c, pictures, tile, b, lit); });
    });
}

function drawLights (context, materials, nowMs)
{
    const reduced = reducedMotion();

    ADDA_KNOBS.forEach (function (knob)
    {
        const k = addaState.motion[knob.id];
        const intensity = knobLight (k);

        if (intensity >= 0.004)
            drawKnobLight (context, knob, materials[knob.material].dial,
                           addaNormalised (ADDA_PARAM_BY_ID[knob.id], k.shown), intensity);
    });

    addaState.rings.forEach (function (ring)
    {
        const knob = ADDA_KNOBS.find (function (k) { return k.id === ring.id; });
        drawRing (context, knob, materials[knob.material].dial, nowMs - ring.start);
    });

    if (! reduced)
        addaState.ripples.forEach (function (ripple) { drawRipple (context, ripple, nowMs); });
}

// tileBoxes: the flow strip's boxes in screen pixels.
function drawWholeScreen (context, tileBoxes, nowMs)
{
    const pictures = addaState.pictures;
    const materials = addaState.materials;
    const active = addaState.values.adda === 1;

    if (! pictures.backdrop)
    {
        pictures.backdrop = addaCanvas (SCREEN_WIDTH, SCREEN_HEIGHT);
        drawBackdrop (pictures.backdrop.getContext ("2d"), pictures);
    }

    context.setTransform (1, 0, 0, 1, 0, 0);
    context.clearRect (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    context.drawImage (pictures.backdrop, 0, 0);

    drawKnobs (context, materials);
    drawConverter (context, pictures, active);
    drawCompressor (context, pictures);
    drawOutput (context, pictures);
    drawKeys (context, pictures);
    drawFlowStrip (context, pictures, active, tileBoxes);
    drawLights (context, materials, nowMs);

    if (! active)
    {
        context.fillStyle = "rgba(8,8,9,.34)";
        INACTIVE_SHADES.forEach (function (r) { context.fillRect (r[0], r[1], r[2], r[3]); });
    }
}

function drawKeyCanvas (context)
{
    const pictures = addaState.pictures;
    const open = addaState.open;
    const lit = open || addaState.values.adda === 1;

    context.setTransform (KEY_CANVAS_SCALE, 0, 0, KEY_CANVAS_SCALE, 0, 0);
    context.clearRect (0, 0, KEY_CANVAS_WIDTH, KEY_CANVAS_HEIGHT);
    context.drawImage (lit ? pictures.bypassLit : pictures.bypass, 0, 0, KEY_CANVAS_WIDTH, KEY_CANVAS_HEIGHT);
    spacedText (context, open ? "TORVEL" : "AD/DA", open ? 48 : 53, 22,
                { size: open ? 12.5 : 14.5, tracking: 0.12, colour: lit ? "#ffe9cf" : "#e2dccf" });

    if (! open)
        drawLamp (context, 14, 21.5, addaState.values.adda === 1);
}
