"use strict";
// The faceplate's one art table, the pictures made from it and the data blocks the page build
// makes of both: the layers in drawing order, every picture of its box's size, the atlas and
// its sprites, the manifest's key order and the dial records.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { artBlockTexts, readTable } = require ("../../../plugin/page/tools/art-blocks.js");
const { encodePng, readPngHeader } = require ("../../../plugin/page/tools/art/png.js");

const artDir = path.resolve (__dirname, "../../../plugin/page/art");
const table = readTable (artDir);
const layers = table.layers;
const byId = new Map (layers.map ((l) => [l.id, l]));
const rendering = table.knobRendering;

// The drawing order the faceplate's layers are listed in, rebuilt from its rules.
function expectedOrder ()
{
    const ids = ["chassis", "panel-chain", "panel-output", "panel-tone", "panel-preamp", "panel-header", "chain-next", "chain-prev"];
    const screws = (section) => [3, 2, 1, 0].map ((n) => "screw-" + section + "-" + n);
    const knob = (k, scale) => [k + "-display", k + "-value", scale || k + "-scale", k + "-cap", k + "-pointer", k + "-label"];
    const route = (row) => ["r", "r-label", "l", "l-label", "lr", "lr-label"].map ((p) => row + "-route-" + p).concat ([row + "-route-label"]);
    const segments = (side) => Array.from ({ length: 18 }, (_, i) => "meter-" + side + "-seg-" + String (18 - i).padStart (2, "0"));

    for (const stage of ["preamp", "silk", "halo", "spread", "foundation", "bond", "body"])
        ids.push ("chain-" + stage, "chain-" + stage + "-grip", "chain-" + stage + "-led", "chain-" + stage + "-label");

    ids.push (...screws ("output"), ...knob ("trim"), ...knob ("blend"),
              "bass-details-display", "bass-details-value", "bass-switch", "bass-label", "meter-values",
              "out-loudness-value", "out-loudness-label", "in-loudness-value", "in-loudness-label",
              "out-peak-value", "out-peak-label", "in-peak-value", "in-peak-label", "meter-glass",
              "meter-out-well", ...segments ("out"), "meter-in-well", ...segments ("in"),
              "db-scale-label", "db-label", "level-out-label", "level-in-label", "output-title");
    ids.push (...screws ("tone"), "spread-high", "spread-high-led", "spread-high-label", "spread-low", "spread-low-led", "spread-low-label",
              ...knob ("spread"), ...knob ("bond"), ...route ("silk"),
              "halo-display", "halo-value", "halo-readout-label", "silk-display", "silk-value", "silk-readout-label",
              "silk-scale", "halo-ring", "silk-cap", "silk-pointer", "silk-halo-label", ...route ("body"),
              "foundation-display", "foundation-value", "foundation-readout-label", "body-display", "body-value", "body-readout-label",
              "body-scale", "foundation-ring", "body-cap", "body-pointer", "body-foundation-label", "tone-title");
    ids.push (...screws ("preamp"), ...knob ("heat"), "circuit", "circuit-label", "circuit-heading");

    for (const voice of ["prism", "alloy", "ember"])
        ids.push ("voice-" + voice, "voice-" + voice + "-led", "voice-" + voice + "-label");

    ids.push ("preamp-title", ...screws ("header"), "gain-match", "gain-match-label",
              "input-display", "input-value", "input-cap", "input-pointer", "input-label", "bypass", "bypass-label",
              "settings", "redo", "undo", "save", "preset-select", "preset-select-label", "preset-next", "preset-next-label",
              "preset-prev", "preset-prev-label", "logo-prism", "signature-label", "model-label", "brand-label");
    return ids;
}

test ("the table lists the faceplate's 218 layers once each, in drawing order, with roles from the layout", () =>
{
    assert.deepEqual (layers.map ((l) => l.id), expectedOrder());

    const roles = new Set (["chassis", "panel", "button", "handle", "lamp", "lettering", "hardware", "display", "scale", "cap",
                            "pointer", "ring", "meterLED", "emblem"]);
    const groups = new Set (["chassis", "chain", "output", "tone", "preamp", "header"]);

    for (const layer of layers)
    {
        assert.ok (roles.has (layer.role) && groups.has (layer.group), layer.id);
        assert.ok ([layer.x, layer.y, layer.width, layer.height].every (Number.isFinite) && layer.width > 0 && layer.height > 0, layer.id);
        assert.ok (layer.x >= 0 && layer.y >= 0 && layer.x + layer.width <= 1586 && layer.y + layer.height <= 992, layer.id + " lies on the plate");
    }

    // A few boxes and texts as the layout gives them.
    const boxes = [["voice-ember", 34, 215, 126, 71, "button"], ["bass-switch", 1280, 632, 65, 34, "button"],
                   ["meter-in-seg-01", 1179, 246, 40, 11, "meterLED"], ["meter-out-seg-18", 1421, 527, 40, 11, "meterLED"],
                   ["heat-scale", 61, 422, 316, 336, "scale"], ["foundation-ring", 515, 287, 166, 164, "ring"],
                   ["screw-header-2", 1549, 18, 22, 22, "hardware"], ["logo-prism", 56, 11, 97, 89, "emblem"]];

    for (const [id, x, y, w, h, role] of boxes)
        assert.deepEqual ([byId.get (id).x, byId.get (id).y, byId.get (id).width, byId.get (id).height, byId.get (id).role], [x, y, w, h, role], id);

    assert.equal (byId.get ("halo-value").text, "28.0%");
    assert.equal (byId.get ("trim-value").text, "\u22121.5 dB");
    assert.equal (byId.get ("preset-select-label").text, "Midnight Master");
    assert.equal (byId.get ("circuit-label").text, "CIRCUIT A");
});

test ("the chain tiles sit in the seven slots, with grip, lamp and lettering at +15, +51 and +77", () =>
{
    const slots = [["body", 67, 199, 114], ["bond", 277, 199, 114], ["foundation", 485, 206, 121], ["spread", 701, 201, 116],
                   ["halo", 912, 193, 108], ["silk", 1113, 196, 111], ["preamp", 1317, 201, 116]];

    for (const [stage, x, width, labelWidth] of slots)
    {
        const part = (suffix) => byId.get ("chain-" + stage + suffix);
        assert.deepEqual ([part ("").x, part ("").y, part ("").width, part ("").height], [x, 880, width, 75], stage);
        assert.deepEqual ([part ("-grip").x, part ("-grip").y, part ("-grip").width, part ("-grip").height], [x + 15, 898, 18, 36]);
        assert.deepEqual ([part ("-led").x, part ("-led").y, part ("-led").width, part ("-led").height], [x + 51, 907, 18, 18]);
        assert.deepEqual ([part ("-label").x, part ("-label").y, part ("-label").width, part ("-label").height], [x + 77, 895, labelWidth, 40]);
        assert.ok (["", "-grip", "-led", "-label"].every ((s) => part (s).control === "chain-" + stage));
    }
});

test ("every dial part turns about its dial's centre; lamps and screws about their middles", () =>
{
    for (const [knob, dial] of Object.entries (rendering.dials))
    {
        assert.equal (byId.get (dial.pointerLayer).control, knob, knob + " is driven by its pointer layer's control");

        for (const id of new Set ([dial.scaleLayer, dial.pointerLayer, dial.groupAnchor]))
        {
            const layer = byId.get (id);
            assert.deepEqual ([layer.x + layer.pivot[0], layer.y + layer.pivot[1]].map ((v) => Math.round (v * 100) / 100),
                              dial.center, id + " turns about " + knob + "'s centre");
        }
    }

    for (const layer of layers.filter ((l) => l.role === "lamp" || l.role === "hardware"))
        assert.deepEqual (layer.pivot, [layer.width / 2, layer.height / 2], layer.id);
});

test ("every layer's picture is exactly its box's size, and the atlas is 940 × 1423", () =>
{
    for (const layer of layers)
    {
        const header = readPngHeader (fs.readFileSync (path.join (artDir, "layers", layer.id + ".png")));
        assert.deepEqual ([header.width, header.height], [layer.width, layer.height], layer.id);
    }

    const atlas = readPngHeader (fs.readFileSync (path.join (artDir, rendering.atlas.file)));
    assert.deepEqual ([atlas.width, atlas.height, rendering.atlas.width, rendering.atlas.height], [940, 1423, 940, 1423]);
});

test ("the 28 sprites lie inside the atlas apart; a sprite has its layer's size, a patch fits in its panel", () =>
{
    const sprites = Object.entries (rendering.sprites);
    assert.equal (sprites.length, 28);
    assert.deepEqual (Object.keys (rendering.patches).sort(), ["panel-header", "panel-output", "panel-preamp", "panel-tone"]);

    for (const [id, [x, y, w, h]] of sprites)
    {
        const layer = byId.get (id);
        assert.ok (layer, id + " is a layer");
        assert.ok (x >= 0 && y >= 0 && x + w <= 940 && y + h <= 1423, id + " lies inside the atlas");

        if (rendering.patches[id])
        {
            const [dx, dy] = rendering.patches[id];
            assert.ok (dx >= 0 && dy >= 0 && dx + w <= layer.width && dy + h <= layer.height, id + "'s patch fits in the panel");
        }
        else
        {
            assert.deepEqual ([w, h], [layer.width, layer.height], id + " has its layer's size");
        }

        for (const [other, [ox, oy, ow, oh]] of sprites)
            assert.ok (other === id || x + w <= ox || ox + ow <= x || y + h <= oy || oy + oh <= y, id + " and " + other + " do not overlap");
    }
});

test ("the manifest keeps its key order, every layer record in the table's order, and the dial records of the table", () =>
{
    const blocks = artBlockTexts (artDir);
    const manifest = JSON.parse (blocks["torvel-art"]);

    assert.deepEqual (Object.keys (manifest), ["version", "width", "height", "source", "composite", "layers", "knobRendering"]);
    assert.deepEqual ([manifest.version, manifest.width, manifest.height, manifest.source, manifest.composite],
                      [1, 1586, 992, "approved-faceplate.png", "source-over, bottom to top"]);
    assert.deepEqual (Object.keys (manifest.knobRendering), ["version", "dials", "sprites", "patches", "image"]);

    const keyOrder = ["id", "name", "group", "src", "x", "y", "width", "height", "role", "control", "text", "pivot", "data"];

    manifest.layers.forEach ((record, i) =>
    {
        const keys = Object.keys (record);
        assert.deepEqual (keys, keyOrder.filter ((k) => keys.includes (k)), record.id + " keeps the key order");
        assert.equal (record.src, "layers/" + record.id + ".png");
        assert.ok (record.data.startsWith ("data:image/png;base64,iVBORw0KGgo"), record.id);
        const { data, src, ...fromTable } = record;
        assert.deepEqual (fromTable, layers[i]);
    });

    assert.deepEqual (manifest.knobRendering.dials, rendering.dials);
    assert.deepEqual (JSON.parse (blocks["torvel-dials"]), rendering.dials);
    assert.deepEqual (Object.keys (rendering.dials), ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "blend", "trim"]);
    assert.deepEqual (rendering.dials.heat, { center: [217, 591], trackRadii: [143, 148.3], needleRadii: [51, 99], needleWidth: 5.3,
                                              trackWidth: 7.5, divisions: 55, min: 0, max: 100, startDegrees: 135, sweepDegrees: 270,
                                              color: "amber", scaleLayer: "heat-scale", pointerLayer: "heat-pointer",
                                              groupAnchor: "heat-cap", originalDegrees: -50.9598 });

    const meterArt = JSON.parse (blocks["torvel-meter-art"]);
    assert.equal (meterArt.ticks.length, 20);
    assert.deepEqual (meterArt.ticks[0], [248.6, 12]);
    assert.equal (Object.keys (meterArt.segs).length, 36);
    assert.deepEqual (meterArt.segs["meter-out-seg-07"].data, manifest.layers.find ((l) => l.id === "meter-out-seg-07").data);
});

test ("a picture that is missing, not a PNG (or JPEG) or of the wrong size stops the build and names it", () =>
{
    const folder = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-art-"));
    fs.mkdirSync (path.join (folder, "layers"));
    const small = { plate: table.plate, layers: [{ id: "chassis", name: "chassis", group: "chassis", x: 0, y: 0, width: 4, height: 3, role: "chassis" }],
                    knobRendering: { atlas: { file: "knob-atlas.png", width: 2, height: 2 }, dials: {}, sprites: {}, patches: {} }, meterTicks: [],
                    pluginArt: { "drosk-gr-face": { file: "face.jpg", width: 4, height: 3 }, "drosk-gr-needle": { file: "needle.png", width: 1, height: 2 } } };
    fs.writeFileSync (path.join (folder, "faceplate.json"), JSON.stringify (small));
    const picture = (w, h) => encodePng (w, h, Buffer.alloc (w * h * 4, 255));

    fs.writeFileSync (path.join (folder, "knob-atlas.png"), picture (2, 2));
    assert.throws (() => artBlockTexts (folder), /layers\/chassis\.png is missing/);

    fs.writeFileSync (path.join (folder, "layers", "chassis.png"), "GIF89a, not a PNG at all, but long enough to have a header");
    assert.throws (() => artBlockTexts (folder), /chassis\.png is not a PNG picture/);

    fs.writeFileSync (path.join (folder, "layers", "chassis.png"), picture (4, 4));
    assert.throws (() => artBlockTexts (folder), /chassis\.png is 4 x 4, its box 4 x 3/);

    fs.writeFileSync (path.join (folder, "layers", "chassis.png"), picture (4, 3));
    fs.writeFileSync (path.join (folder, "needle.png"), picture (1, 2));
    assert.throws (() => artBlockTexts (folder), /face\.jpg is missing/);

    // A JPEG's size is read from its frame header: start of image, then a baseline frame of 3 x 4.
    const jpeg = (h, w) => Buffer.from ([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, h, 0x00, w, 0x01, 0x01, 0x11, 0x00, 0xff, 0xd9]);
    fs.writeFileSync (path.join (folder, "face.jpg"), picture (4, 3));
    assert.throws (() => artBlockTexts (folder), /face\.jpg is not a JPEG picture/);
    fs.writeFileSync (path.join (folder, "face.jpg"), jpeg (4, 3));
    assert.throws (() => artBlockTexts (folder), /face\.jpg is 3 x 4, its box 4 x 3/);
    fs.writeFileSync (path.join (folder, "face.jpg"), jpeg (3, 4));
    assert.equal (JSON.parse (artBlockTexts (folder)["torvel-art"]).layers.length, 1);
    assert.match (JSON.parse (artBlockTexts (folder)["torvel-plugin-art"])["drosk-gr-face"], /^data:image\/jpeg;base64,/);

    fs.rmSync (folder, { recursive: true, force: true });
});
