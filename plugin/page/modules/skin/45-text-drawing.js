// How the faceplate writes a text into a layer's box; the art's own readouts are written the
// same way, so a written value looks like a photographed one.

const TEXT_FAMILY = "\"Arial Narrow\", Arial, sans-serif";

function textColourFor (id)
{
    return id.endsWith ("-value") ? "#ffd38c" : "#f4e5cb";
}

function drawLayerText (context, box, text, colour)
{
    const size = Math.max (8, 0.79 * box.height);
    context.font = "500 " + size + "px " + TEXT_FAMILY;
    context.fillStyle = colour;
    context.textAlign = "center";
    context.textBaseline = "middle";
    context.fillText (text, box.x + box.width / 2, box.y + box.height / 2 + 0.032 * size, 0.995 * box.width);
}
