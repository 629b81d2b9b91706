// The chassis and the five panels: brushed charcoal anodised aluminium with bevelled edges,
// brass engraving, the trays and seats the keys and knobs stand in, and the red light of the
// lit keys on the metal.

const PANEL_BASE = [31, 32, 34];
const CHASSIS_BASE = [21, 22, 23];

function layerById (id)
{
    return ART_TABLE.layers.find (function (l) { return l.id === id; });
}

function panelShape (layer)
{
    const x = layer.x + 1, y = layer.y + 1, w = layer.width - 3.5, h = layer.height - 4;
    return { x, y, width: w, height: h, path: function (c) { roundRectPath (c, x, y, w, h, 7); } };
}

function paintChassis (context, layer)
{
    const box = boxOf (layer);
    const path = function (c) { roundRectPath (c, 0, 0, layer.width, layer.height, 10); };
    context.fillStyle = "#0b0b0c";
    context.fillRect (0, 0, layer.width, layer.height);
    fillBrushed (context, path, box, CHASSIS_BASE, 3, hashText ("chassis"));
    bevel (context, path, box, 2, 0.25, 0.8);
}

// A seat a dial stands in: a shallow dish a little wider than its scale ring.
function dialSeat (context, dial, radius)
{
    const squash = dial.trackRadii[1] / dial.trackRadii[0];
    const box = { x: dial.center[0] - radius, y: dial.center[1] - radius * squash, width: 2 * radius, height: 2 * radius * squash };
    const path = function (c) { ellipsePath (c, dial.center[0], dial.center[1], radius, radius * squash); };
    recess (context, path, box, "rgba(12,12,13,.9)", 3);
    engrave (context, function (c) { ellipsePath (c, dial.center[0], dial.center[1], radius + 3.5, (radius + 3.5) * squash); }, 0.9);
}

// A seat for a display: a fine bevelled frame around it.
function displaySeat (context, id)
{
    const d = layerById (id);
    const path = function (c) { roundRectPath (c, d.x - 2.5, d.y - 2.5, d.width + 5, d.height + 5, 6); };
    path (context);
    context.fillStyle = "rgba(0,0,0,.38)";
    context.fill();
    bevel (context, path, { x: d.x - 2.5, y: d.y - 2.5, width: d.width + 5, height: d.height + 5 }, 1.2, 0.1, 0.5);
}

function hairline (context, x0, y0, x1, y1)
{
    engrave (context, function (c) { c.beginPath(); c.moveTo (x0, y0); c.lineTo (x1, y1); }, 1);
}

// A brass bracket under a row of keys: a line with short upturned ends.
function bracket (context, x0, x1, y)
{
    engrave (context, function (c)
    {
        c.beginPath();
        c.moveTo (x0, y - 5);
        c.lineTo (x0, y);
        c.lineTo (x1, y);
        c.lineTo (x1, y - 5);
    }, 1);
}

// The brass border inset from the panel's edge, broken where the panel's title sits on it.
function panelBorder (context, shape, titleId)
{
    const inset = 10;
    const title = titleId ? layerById (titleId) : null;
    const x = shape.x + inset, y = shape.y + inset + (title ? title.y + title.height / 2 - shape.y - inset : 0);
    const w = shape.width - 2 * inset, h = shape.y + shape.height - inset - y;

    context.save();

    if (title)
    {
        context.beginPath();
        context.rect (shape.x, shape.y, shape.width, shape.height);
        context.rect (title.x - 10, title.y - 4, title.width + 20, title.height + 8);
        context.clip ("evenodd");
    }

    // The border also gives way to the panel's corner screws.
    ART_TABLE.layers.forEach (function (screw)
    {
        if (screw.role === "hardware" && screw.x >= shape.x && screw.x < shape.x + shape.width && screw.y >= shape.y && screw.y < shape.y + shape.height)
        {
            context.beginPath();
            context.rect (shape.x, shape.y, shape.width, shape.height);
            context.arc (screw.x + screw.pivot[0], screw.y + screw.pivot[1], 15, 0, 2 * Math.PI);
            context.clip ("evenodd");
        }
    });

    engrave (context, function (c) { roundRectPath (c, x, y, w, h, 5); }, 1);
    context.restore();
}

// What each panel carries besides its metal: key trays [x, y, w, h], seats for dials (radius)
// and displays, brass brackets under key rows [x0, x1, y], brass hairlines [x0, y0, x1, y1],
// and the keys photographed lit, whose light falls on the metal below them.
const panelDetails = {
    "panel-preamp": {
        trays: [[28, 209, 384, 83], [151, 306, 247, 58]], dialSeats: { heat: 160 }, displays: ["heat-display"],
        brackets: [[40, 400, 302]], hairlines: [[30, 380, 400, 380]], litKeys: ["voice-ember"]
    },
    "panel-tone": {
        trays: [[545, 537, 171, 49], [853, 537, 171, 49], [891, 664, 131, 89]],
        dialSeats: { body: 121, silk: 121, bond: 70, spread: 70 },
        displays: ["body-display", "foundation-display", "silk-display", "halo-display", "bond-display", "spread-display"],
        brackets: [[548, 696, 591], [856, 1020, 591]],
        hairlines: [[899, 753.5, 1014, 753.5], [446, 603, 1038, 603], [750, 215, 750, 470]],
        litKeys: ["body-route-lr", "silk-route-lr", "spread-high"]
    },
    "panel-output": {
        meterFrame: "meter-glass", trays: [[1276, 628, 73, 42]], dialSeats: { blend: 54, trim: 54 },
        displays: ["meter-values", "blend-display", "trim-display", "bass-details-display"],
        hairlines: [[1084, 624.5, 1556, 624.5], [1084, 673.5, 1556, 673.5]]
    },
    "panel-header": {
        trays: [[689, 8, 387, 55], [1071, 7, 291, 56], [1434, 8, 106, 53], [1148, 70, 176, 50]], dialSeats: { input: 31 },
        displays: ["input-display"], hairlines: [[166, 51.5, 596, 51.5], [662, 14, 662, 115]]
    },
    "panel-chain": {
        trays: [[61, 873, 1463, 89], [23, 879, 42, 70], [1523, 877, 42, 73]]
    }
};

// A raised, bevelled metal frame around a layer (the meter window's).
function metalFrame (context, id)
{
    const glass = layerById (id);
    const box = { x: glass.x - 6, y: glass.y - 6, width: glass.width + 12, height: glass.height + 12 };
    const frame = function (c) { roundRectPath (c, box.x, box.y, box.width, box.height, 10); };
    castShadow (context, frame, 1.5, 2.5, 5, 0.7);
    fillBrushed (context, frame, box, [38, 39, 41], 3, hashText (id + "-frame"));
    bevel (context, frame, box, 1.6, 0.35, 0.7);
}

function paintPanelDetails (context, details)
{
    const dials = ART_TABLE.knobRendering.dials;

    if (details.meterFrame)
        metalFrame (context, details.meterFrame);

    (details.trays || []).forEach (function (t) { keyTray (context, t[0], t[1], t[2], t[3]); });
    (details.brackets || []).forEach (function (b) { bracket (context, b[0], b[1], b[2]); });
    Object.keys (details.dialSeats || {}).forEach (function (knob) { dialSeat (context, dials[knob], details.dialSeats[knob]); });
    (details.displays || []).forEach (function (id) { displaySeat (context, id); });
    (details.hairlines || []).forEach (function (h) { hairline (context, h[0], h[1], h[2], h[3]); });
    (details.litKeys || []).forEach (function (id) { keyGlowOnPanel (context, layerById (id), ART_TABLE.photograph.litKeys[id]); });
}

const panelTitles = { "panel-preamp": "preamp-title", "panel-tone": "tone-title", "panel-output": "output-title" };

function paintPanel (context, layer, photo)
{
    const shape = panelShape (layer);
    castShadow (context, shape.path, 2, 3, 5, 0.85);
    fillBrushed (context, shape.path, shape, PANEL_BASE, 4, hashText (layer.id));
    bevel (context, shape.path, shape, 1.8, 0.36, 0.75);

    if (layer.id !== "panel-chain" && layer.id !== "panel-header")
        panelBorder (context, shape, panelTitles[layer.id]);

    context.save();
    shape.path (context);
    context.clip();
    paintPanelDetails (context, panelDetails[layer.id]);
    context.restore();
}

// The warm light a lit arc spills onto the metal around its scale (the photograph's; the clean
// patches leave it out).
function arcSpill (context, dial)
{
    const knob = Object.keys (ART_TABLE.knobRendering.dials).find (function (k) { return ART_TABLE.knobRendering.dials[k] === dial; });
    const v = normalisedValue (dial, ART_TABLE.photograph.values[knob]);

    if (v <= 0)
        return;

    context.save();
    context.beginPath();
    context.ellipse (dial.center[0], dial.center[1], dial.trackRadii[0], dial.trackRadii[1], 0, dialRadians (dial, 0), dialRadians (dial, v));
    context.lineWidth = dial.trackWidth * 3 + 6;
    context.lineCap = "round";
    context.strokeStyle = dial.color === "ruby" ? "rgba(233,57,89,.10)" : "rgba(233,130,34,.10)";
    context.filter = "blur(" + (dial.trackWidth + 4) + "px)";
    context.stroke();
    context.restore();
}

const panelDials = {
    "panel-preamp": ["heat"], "panel-tone": ["body", "foundation", "silk", "halo", "bond", "spread"],
    "panel-output": ["blend", "trim"], "panel-header": ["input"], "panel-chain": []
};

function paintPanelSpill (context, layer)
{
    panelDials[layer.id].forEach (function (knob) { arcSpill (context, ART_TABLE.knobRendering.dials[knob]); });
}
