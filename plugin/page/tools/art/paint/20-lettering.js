// Lettering: light ivory on a transparent ground, with the soft shadow the top-left light
// bakes under it. The texts the page may later write over (values, readouts, the preset name,
// the circuit and the routing captions) are drawn exactly as the page writes them.

const NARROW = "\"Liberation Sans Narrow\", \"Arial Narrow\", sans-serif";
const WIDE = "\"Liberation Sans\", Arial, sans-serif";

const pageWrittenLettering = /(-value|^preset-select-label|^circuit-label|^body-route-label|^silk-route-label)$/;

// Looks of the lettering by layer: size as a fraction of the box height, weight, tracking in
// pixels, family and colour.
function letteringStyle (layer)
{
    const id = layer.id;

    if (id === "model-label")
        return { size: 0.8, weight: 700, tracking: 11, family: WIDE, colour: IVORY, emboss: true };

    if (id === "brand-label")
        return { size: 0.56, weight: 700, tracking: 6.5, family: WIDE, colour: IVORY };

    if (id === "signature-label")
        return { size: 0.5, weight: 400, tracking: 1.2, family: NARROW, colour: "#eadbc0", italic: true };

    if (/-title$/.test (id))
        return { size: 0.6, weight: 700, tracking: 5, family: WIDE, colour: IVORY };

    if (/^(preset-next|preset-prev)-label$/.test (id))
        return { size: 1.05, weight: 400, tracking: 0, family: WIDE, colour: IVORY, lift: -0.06 };

    if (/-readout-label$|^(in|out)-(peak|loudness)-label$|^level-(in|out)-label$|^db-label$/.test (id))
        return { size: 0.56, weight: 700, tracking: 1.6, family: NARROW, colour: "#eadcc3" };

    if (/^chain-.*-label$/.test (id))
        return { size: 0.44, weight: 700, tracking: 2.4, family: NARROW, colour: IVORY };

    if (/^voice-.*-label$/.test (id))
        return { size: 0.52, weight: 700, tracking: 2.2, family: NARROW, colour: IVORY };

    if (/-route-(lr|l|r)-label$/.test (id))
        return { size: 0.66, weight: 700, tracking: 1, family: NARROW, colour: IVORY };

    if (/^(heat|input|bond|spread|blend|trim)-label$|^(body-foundation|silk-halo)-label$/.test (id))
        return { size: 0.6, weight: 700, tracking: 3.2, family: NARROW, colour: IVORY };

    return { size: 0.6, weight: 700, tracking: 1.6, family: NARROW, colour: IVORY };
}

function setLetteringFont (context, style, size)
{
    context.font = (style.italic ? "italic " : "") + style.weight + " " + size + "px " + style.family;
    context.letterSpacing = style.tracking + "px";
}

// The largest size up to the style's that fits the box's width.
function fittedSize (context, layer, style, text)
{
    let size = style.size * layer.height;

    for (let tries = 0; tries < 40; ++tries)
    {
        setLetteringFont (context, style, size);
        const width = context.measureText (text).width - style.tracking;

        if (width <= layer.width * 0.97)
            break;

        size *= 0.97;
    }

    return size;
}

function inkText (context, style, text, x, y)
{
    context.save();
    context.fillStyle = "rgba(0,0,0,.72)";
    context.shadowColor = "rgba(0,0,0,.6)";
    context.shadowBlur = 1.2;
    context.fillText (text, x + 0.7, y + 0.9);
    context.restore();

    if (style.emboss)
    {
        const metrics = context.measureText (text);
        context.fillStyle = linearGradient (context, 0, y - metrics.actualBoundingBoxAscent, 0, y + metrics.actualBoundingBoxDescent, [
            [0, "#fff8ea"], [0.5, style.colour], [1, "#d9c7a6"]]);
    }
    else
    {
        context.fillStyle = style.colour;
    }

    context.fillText (text, x, y);
}

// Centre of the letters at the box centre; letter spacing also follows the last letter, so the
// text is shifted back by half of it.
function drawLettering (context, layer, text)
{
    if (pageWrittenLettering.test (layer.id))
    {
        drawLayerText (context, layer, text, textColourFor (layer.id));
        return;
    }

    const style = letteringStyle (layer);
    const size = fittedSize (context, layer, style, text);
    setLetteringFont (context, style, size);
    context.textAlign = "center";
    context.textBaseline = "middle";
    inkText (context, style, text, layer.x + layer.width / 2 + style.tracking / 2,
             layer.y + layer.height / 2 + size * (0.04 + (style.lift || 0)));
}

// The dB scale between the two LED columns: the printed values at their marks, with short
// ticks pointing at both columns.
function drawDbScale (context, layer, ticks)
{
    const style = { size: 0, weight: 700, tracking: 0.3, family: NARROW, colour: "#eadcc3" };
    const centre = layer.x + layer.width / 2;
    setLetteringFont (context, style, 10.5);
    context.textAlign = "center";
    context.textBaseline = "middle";

    ticks.forEach (function (tick)
    {
        const label = tick[1] > 0 ? "+" + tick[1] : (tick[1] < 0 ? "\u2212" + -tick[1] : "0");
        inkText (context, style, label, centre, tick[0] + 0.5);

        context.save();
        context.lineWidth = 1;
        context.strokeStyle = "rgba(234,220,195,.85)";
        context.beginPath();
        context.moveTo (layer.x + 2, tick[0]);
        context.lineTo (layer.x + 11, tick[0]);
        context.moveTo (layer.x + layer.width - 11, tick[0]);
        context.lineTo (layer.x + layer.width - 2, tick[0]);
        context.stroke();
        context.restore();
    });
}
