// Which painter draws a layer, and the pictures the generator takes: every layer as the
// photograph shows it, and the atlas of clean pictures.

function paintLayerInto (context, layer, photo)
{
    const photograph = ART_TABLE.photograph;

    switch (layer.role)
    {
        case "chassis": paintChassis (context, layer); break;
        case "panel":
            paintPanel (context, layer, photo);

            if (photo)
                paintPanelSpill (context, layer);
            break;
        case "button":
            if (layer.id === "bass-switch")
            {
                context.save();
                context.translate (layer.x, layer.y);
                drawBassSwitch (context, false);
                context.restore();
            }
            else
            {
                paintKey (context, layer, photograph);
            }
            break;
        case "handle": paintGrip (context, layer); break;
        case "lamp": paintLamp (context, layer, photograph); break;
        case "lettering":
            if (layer.id === "db-scale-label")
                drawDbScale (context, layer, ART_TABLE.meterTicks);
            else
                drawLettering (context, layer, layer.text);
            break;
        case "hardware": paintScrew (context, layer); break;
        case "display": paintDisplay (context, layer, photo); break;
        case "scale": paintScale (context, layer, photo); break;
        case "cap": paintCap (context, layer, photo); break;
        case "ring": paintRing (context, layer, photo); break;
        case "pointer": paintPointer (context, layer); break;
        case "meterLED": paintSegment (context, layer); break;
        case "emblem": paintEmblem (context, layer); break;
        default: throw new Error ("no painter for the role " + layer.role + " of " + layer.id);
    }
}

function renderLayer (layer, photo)
{
    const canvas = makeCanvas (layer.width, layer.height);
    const context = canvas.getContext ("2d", { willReadFrequently: true });
    context.translate (-layer.x, -layer.y);
    paintLayerInto (context, layer, photo);
    return canvas;
}

function renderAtlas ()
{
    const rendering = ART_TABLE.knobRendering;
    const atlas = makeCanvas (rendering.atlas.width, rendering.atlas.height);
    const context = atlas.getContext ("2d");

    Object.keys (rendering.sprites).forEach (function (id)
    {
        const r = rendering.sprites[id];
        const clean = renderLayer (layerById (id), false);
        const patch = rendering.patches[id];

        if (patch)
            context.drawImage (clean, patch[0], patch[1], r[2], r[3], r[0], r[1], r[2], r[3]);
        else
            context.drawImage (clean, 0, 0, r[2], r[3], r[0], r[1], r[2], r[3]);
    });

    return atlas;
}

function pixelsOf (canvas)
{
    const data = canvas.getContext ("2d").getImageData (0, 0, canvas.width, canvas.height).data;
    let text = "";

    for (let i = 0; i < data.length; i += 0x8000)
        text += String.fromCharCode.apply (null, data.subarray (i, i + 0x8000));

    return { width: canvas.width, height: canvas.height, rgba: btoa (text) };
}

window.FaceplateArt = {
    layerPixels: function (id) { return pixelsOf (renderLayer (layerById (id), true)); },
    atlasPixels: function () { return pixelsOf (renderAtlas()); },
    // Every layer composed as the photograph, for looking at while working on the art.
    preview: function ()
    {
        const plate = makeCanvas (PLATE_WIDTH, PLATE_HEIGHT);
        const context = plate.getContext ("2d");
        ART_TABLE.layers.forEach (function (layer) { context.drawImage (renderLayer (layer, true), layer.x, layer.y); });
        return plate.toDataURL ("image/png");
    }
};
