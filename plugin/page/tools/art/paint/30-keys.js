// Keys: dark rubber-capped keys standing in the panel, lit ones backlit from behind. A key's
// shape leaves room inside its box for the shadow it casts down and to the right.

function keyShape (layer)
{
    const radius = Math.min (8, layer.height * 0.2, layer.width * 0.2);
    const x = layer.x + 1, y = layer.y + 1, w = layer.width - 3.2, h = layer.height - 3.6;
    return { x, y, width: w, height: h, path: function (context) { roundRectPath (context, x, y, w, h, radius); },
             inner: function (context, inset) { roundRectPath (context, x + inset, y + inset, w - 2 * inset, h - 2 * inset, Math.max (1, radius - inset)); } };
}

function paintKeyBody (context, layer)
{
    const key = keyShape (layer);
    castShadow (context, key.path, 1.3, 2.2, 3.5, 0.8);

    key.path (context);
    context.fillStyle = linearGradient (context, 0, key.y, 0, key.y + key.height, [
        [0, "#45464a"], [0.1, "#2c2d31"], [0.55, "#1c1d20"], [1, "#111214"]]);
    context.fill();
    bevel (context, key.path, key, 1.2, 0.32, 0.7);

    // The cap's face: a slightly domed top inside the rim.
    const face = function (c) { key.inner (c, 2.6); };
    face (context);
    context.fillStyle = linearGradient (context, 0, key.y + 2.6, 0, key.y + key.height - 2.6, [
        [0, "#323337"], [0.45, "#242528"], [1, "#18191b"]]);
    context.fill();
    face (context);
    context.fillStyle = radialGradient (context, key.x + key.width * 0.3, key.y + key.height * 0.15, 0,
                                        key.x + key.width * 0.3, key.y + key.height * 0.15, Math.max (key.width, key.height) * 0.8, [
        [0, "rgba(255,250,240,.07)"], [1, "rgba(255,250,240,0)"]]);
    context.fill();
    bevel (context, face, { x: key.x + 2.6, y: key.y + 2.6, width: key.width - 5.2, height: key.height - 5.2 }, 0.8, 0.16, 0.35);
    return key;
}

// The backlight of a lit key, in the colour of its lamp, brightest low on the left and along
// the bottom rim; bright pixels keep their colour.
function lightKey (context, layer, colour)
{
    const image = context.getImageData (0, 0, layer.width, layer.height);
    const data = image.data;
    const tint = colour === "amber" ? [1, 0.56, 0.16] : [1, 0.12, 0.1];

    for (let row = 0; row < layer.height; ++row)
    {
        const iy = (row + 0.5) / layer.height;

        for (let column = 0; column < layer.width; ++column)
        {
            const i = (row * layer.width + column) * 4;

            if (data[i + 3] === 0)
                continue;

            const ix = (column + 0.5) / layer.width;
            const side = Math.pow (Math.sin (Math.PI * ix), 0.8);
            const rim = Math.exp (-Math.pow ((iy - 0.89) / 0.06, 2)) * side;
            const lamp = Math.exp (-(Math.pow ((ix - 0.26) / 0.61, 2) + Math.pow ((iy - 0.7) / 0.53, 2)));
            const keep = Math.min (1, Math.pow (lumaOf (data[i], data[i + 1], data[i + 2]) / 178, 2));
            const light = (1 - keep) * (48 * (0.79 * lamp + 0.82 * rim) + 66 * rim);
            data[i] = clampByte (data[i] + light * tint[0]);
            data[i + 1] = clampByte (data[i + 1] * (1 - (1 - keep) * 0.3 * lamp) + light * tint[1]);
            data[i + 2] = clampByte (data[i + 2] * (1 - (1 - keep) * 0.12 * lamp) + light * tint[2]);
        }
    }

    context.putImageData (image, 0, 0);
}

// Icons of the header's keys, in ivory on the cap.
const keyIcons = {
    settings: function (context, cx, cy, s)
    {
        context.beginPath();

        for (let i = 0; i < 16; ++i)
        {
            const a = i * Math.PI / 8 - Math.PI / 16;
            const r = i % 2 === 0 ? s * 0.5 : s * 0.38;
            context.arc (cx, cy, r, a, a + Math.PI / 8);
        }

        context.closePath();
        context.moveTo (cx + s * 0.17, cy);
        context.arc (cx, cy, s * 0.17, 0, 2 * Math.PI, true);
        context.fill ("evenodd");
    },
    undo: function (context, cx, cy, s) { arrowIcon (context, cx, cy, s, 1); },
    redo: function (context, cx, cy, s) { arrowIcon (context, cx, cy, s, -1); },
    save: function (context, cx, cy, s)
    {
        context.lineWidth = s * 0.13;
        context.lineCap = "round";
        context.beginPath();
        context.moveTo (cx - s * 0.42, cy);
        context.lineTo (cx + s * 0.42, cy);
        context.moveTo (cx, cy - s * 0.42);
        context.lineTo (cx, cy + s * 0.42);
        context.stroke();
    }
};

// A curved arrow turning back (direction 1) or forward (-1).
function arrowIcon (context, cx, cy, s, direction)
{
    context.save();
    context.translate (cx, cy);
    context.scale (direction, 1);
    context.lineWidth = s * 0.12;
    context.lineCap = "round";
    context.beginPath();
    context.arc (s * 0.05, s * 0.08, s * 0.32, Math.PI * 1.05, Math.PI * 0.25, false);
    context.stroke();
    context.beginPath();
    context.moveTo (-s * 0.45, -s * 0.2);
    context.lineTo (-s * 0.24, s * 0.16);
    context.lineTo (-s * 0.06, -s * 0.2);
    context.closePath();
    context.fill();
    context.restore();
}

function drawIcon (context, layer, name)
{
    const size = Math.min (layer.width, layer.height) * 0.46;
    const cx = layer.x + (layer.width - 2) / 2, cy = layer.y + (layer.height - 2.5) / 2;
    context.save();
    context.fillStyle = "rgba(0,0,0,.6)";
    context.strokeStyle = "rgba(0,0,0,.6)";
    keyIcons[name] (context, cx + 0.7, cy + 0.9, size);
    context.fillStyle = IVORY;
    context.strokeStyle = IVORY;
    keyIcons[name] (context, cx, cy, size);
    context.restore();
}

// A chevron pointing left or right (the chain's navigation keys) or down (the circuit select).
function drawChevron (context, cx, cy, size, direction)
{
    context.save();
    context.translate (cx, cy);
    context.rotate (direction === "down" ? Math.PI / 2 : (direction === "left" ? Math.PI : 0));
    context.lineWidth = size * 0.24;
    context.lineCap = "round";
    context.lineJoin = "round";
    context.beginPath();
    context.moveTo (-size * 0.25, -size * 0.45);
    context.lineTo (size * 0.25, 0);
    context.lineTo (-size * 0.25, size * 0.45);
    context.strokeStyle = "rgba(0,0,0,.6)";
    context.translate (0.7, 0.9);
    context.stroke();
    context.translate (-0.7, -0.9);
    context.strokeStyle = IVORY;
    context.stroke();
    context.restore();
}

// A window of smoked glass let into a key's cap (the preset display, the circuit select).
function keyWindow (context, x, y, w, h)
{
    const path = function (c) { roundRectPath (c, x, y, w, h, 4); };
    recess (context, path, { x, y, width: w, height: h }, "#0b0c0d", 2.2);
    path (context);
    context.fillStyle = linearGradient (context, 0, y, 0, y + h, [[0, "rgba(255,255,255,.07)"], [0.45, "rgba(255,255,255,.015)"], [1, "rgba(255,255,255,0)"]]);
    context.fill();
}

function paintKey (context, layer, photograph)
{
    const key = paintKeyBody (context, layer);
    const id = layer.id;

    if (keyIcons[id])
        drawIcon (context, layer, id);

    if (id === "chain-prev" || id === "chain-next")
        drawChevron (context, key.x + key.width / 2, key.y + key.height / 2, 13, id === "chain-prev" ? "left" : "right");

    if (id === "preset-select")
        keyWindow (context, key.x + 34, key.y + 5, key.width - 68, key.height - 10);

    if (id === "circuit")
    {
        keyWindow (context, key.x + 10, key.y + 5, 134, key.height - 10);
        drawChevron (context, key.x + key.width - 22, key.y + key.height / 2, 11, "down");
    }

    const lit = photograph.litKeys[id];

    if (lit)
        lightKey (context, layer, lit);
}

// A recessed tray for a row of keys, cut into a panel.
function keyTray (context, x, y, w, h)
{
    const path = function (c) { roundRectPath (c, x, y, w, h, 9); };
    recess (context, path, { x, y, width: w, height: h }, "#161719", 3);
}

// The red light a lit key throws onto the panel below it (the photograph's; the page redraws it).
function keyGlowOnPanel (context, key, colour)
{
    const cx = key.x + key.width / 2, cy = key.y + key.height - 0.5;
    const rx = 0.5 * key.width, ry = Math.max (6, 0.42 * key.height);
    context.save();
    context.beginPath();
    context.rect (key.x - 30, cy, key.width + 60, ry + 4);
    context.clip();
    context.translate (cx, cy);
    context.scale (1, ry / rx);
    context.fillStyle = radialGradient (context, 0, 0, 0, 0, 0, rx, colour === "amber"
        ? [[0, "rgba(255,170,70,.3)"], [0.4, "rgba(233,130,34,.12)"], [1, "rgba(150,80,20,0)"]]
        : [[0, "rgba(242,50,54,.42)"], [0.4, "rgba(209,37,43,.17)"], [1, "rgba(150,22,28,0)"]]);
    context.beginPath();
    context.arc (0, 0, rx, 0, Math.PI);
    context.fill();
    context.restore();
}
