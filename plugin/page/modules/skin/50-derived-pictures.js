// Pictures made from the photograph once and kept: recipe pictures per source and (layer,
// recipe), the neutralised backplate per panel picture, the bass switch per source and state;
// and the red light the lit keys throw onto the panel below them.

// Plate rectangles where the panels' photographs carry the lit keys' red light.
const NEUTRALISED_RECTS = {
    "panel-preamp": [[25, 210, 390, 100]],
    "panel-tone": [[539, 537, 160, 60], [848, 537, 175, 60], [890, 664, 132, 91]]
};

// The keys whose light falls on each panel.
const REFLECTING_KEYS = {
    "panel-preamp": ["voice-ember", "voice-alloy", "voice-prism"],
    "panel-tone": ["body-route-lr", "body-route-l", "body-route-r", "silk-route-lr", "silk-route-l", "silk-route-r"]
};

const pixelRecipes = {
    letter: function (data) { letterRecipe (data); },
    "off-glow": function (data) { offGlowRecipe (data); },
    lit: function (data, width, height) { litRecipe (data, width, height); }
};

function pictureSize (picture)
{
    return { width: picture.naturalWidth || picture.width, height: picture.naturalHeight || picture.height };
}

// A canvas holding the picture, changed pixel by pixel by change (data, width, height).
function changedCopy (picture, change)
{
    const size = pictureSize (picture);
    const canvas = document.createElement ("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext ("2d", { willReadFrequently: true });
    context.drawImage (picture, 0, 0);

    if (size.width > 0 && size.height > 0)
    {
        const image = context.getImageData (0, 0, size.width, size.height);
        change (image.data, size.width, size.height);
        context.putImageData (image, 0, 0);
    }

    return canvas;
}

function createDerivedPictures ()
{
    const bySource = new WeakMap();

    function cached (picture, key, make)
    {
        let entries = bySource.get (picture);

        if (entries === undefined)
        {
            entries = new Map();
            bySource.set (picture, entries);
        }

        if (! entries.has (key))
            entries.set (key, make());

        return entries.get (key);
    }

    function recipePicture (picture, layerId, name)
    {
        return cached (picture, layerId + "\u0000" + name, function () { return changedCopy (picture, pixelRecipes[name]); });
    }

    function neutralisedPanel (picture, panel)
    {
        return cached (picture, "neutral", function ()
        {
            const rects = (NEUTRALISED_RECTS[panel.id] || []).map (function (r) { return [r[0] - panel.x, r[1] - panel.y, r[2], r[3]]; });
            return changedCopy (picture, function (data, width, height) { neutraliseGlow (data, width, height, rects); });
        });
    }

    function bassSwitch (picture, on)
    {
        return cached (picture, on ? "bass-on" : "bass-off", function ()
        {
            const canvas = document.createElement ("canvas");
            canvas.width = BASS_SWITCH_WIDTH;
            canvas.height = BASS_SWITCH_HEIGHT;
            drawBassSwitch (canvas.getContext ("2d"), on);
            return canvas;
        });
    }

    return { recipePicture: recipePicture, neutralisedPanel: neutralisedPanel, bassSwitch: bassSwitch };
}

// The glow under each lit key of a panel, clipped to the panel's box.
function drawKeyReflections (context, panel, isOn, layerOf)
{
    const keys = (REFLECTING_KEYS[panel.id] || []).filter (isOn);

    if (keys.length === 0)
        return;

    context.save();
    context.beginPath();
    context.rect (panel.x, panel.y, panel.width, panel.height);
    context.clip();

    keys.forEach (function (id)
    {
        const key = layerOf (id);

        if (! key)
            return;

        const rx = 0.43 * key.width;
        const ry = Math.max (4, 0.26 * key.height);
        context.save();
        context.translate (key.x + key.width / 2, key.y + key.height - 0.5);
        context.scale (1, ry / rx);
        const glow = context.createRadialGradient (0, 0, 0, 0, 0, rx);
        glow.addColorStop (0, "rgba(242,50,54,.28)");
        glow.addColorStop (0.34, "rgba(209,37,43,.12)");
        glow.addColorStop (1, "rgba(150,22,28,0)");
        context.fillStyle = glow;
        context.beginPath();
        context.moveTo (rx, 0);
        context.arc (0, 0, rx, 0, Math.PI);
        context.closePath();
        context.fill();
        context.restore();
    });

    context.restore();
}

if (typeof module === "object" && module.exports)
{
    module.exports = { NEUTRALISED_RECTS, REFLECTING_KEYS };
}
