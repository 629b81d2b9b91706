// The drawing kit every painter shares: seeded noise, paths, the one light from the top left,
// brushed anodised metal, bevels, recesses and brass engraving. Runs in the browser that draws
// the art; every coordinate is in plate pixels unless a function says otherwise.

const BRASS = "rgb(204,168,100)";
const IVORY = "#f4e5cb";
const PLATE_WIDTH = 1586;
const PLATE_HEIGHT = 992;

function hashText (text)
{
    let h = 0x811c9dc5;

    for (let i = 0; i < text.length; ++i)
        h = Math.imul (h ^ text.charCodeAt (i), 0x01000193) >>> 0;

    return h;
}

// A small deterministic generator of numbers in 0..1 (mulberry32).
function seededRandom (seed)
{
    let a = seed >>> 0;

    return function ()
    {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul (t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul (t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function makeCanvas (width, height)
{
    const canvas = document.createElement ("canvas");
    canvas.width = Math.max (1, Math.round (width));
    canvas.height = Math.max (1, Math.round (height));
    return canvas;
}

function clampByte (value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : Math.round (value));
}

function roundRectPath (context, x, y, w, h, r)
{
    const radius = Math.max (0, Math.min (r, w / 2, h / 2));
    context.beginPath();
    context.moveTo (x + radius, y);
    context.arcTo (x + w, y, x + w, y + h, radius);
    context.arcTo (x + w, y + h, x, y + h, radius);
    context.arcTo (x, y + h, x, y, radius);
    context.arcTo (x, y, x + w, y, radius);
    context.closePath();
}

function ellipsePath (context, cx, cy, rx, ry)
{
    context.beginPath();
    context.ellipse (cx, cy, rx, ry, 0, 0, 2 * Math.PI);
}

// An annulus between two radii, squashed along y like the dials.
function ringPath (context, cx, cy, inner, outer, squash)
{
    context.beginPath();
    context.ellipse (cx, cy, outer, outer * squash, 0, 0, 2 * Math.PI);
    context.moveTo (cx + inner, cy);
    context.ellipse (cx, cy, inner, inner * squash, 0, 0, 2 * Math.PI, true);
}

function linearGradient (context, x0, y0, x1, y1, stops)
{
    const gradient = context.createLinearGradient (x0, y0, x1, y1);
    stops.forEach (function (stop) { gradient.addColorStop (stop[0], stop[1]); });
    return gradient;
}

function radialGradient (context, x0, y0, r0, x1, y1, r1, stops)
{
    const gradient = context.createRadialGradient (x0, y0, r0, x1, y1, r1);
    stops.forEach (function (stop) { gradient.addColorStop (stop[0], stop[1]); });
    return gradient;
}

// A gradient that runs from the top-left corner of a box to its bottom-right one, so light
// stops land on the edges that face the light.
function lightGradient (context, x, y, w, h, stops)
{
    return linearGradient (context, x, y, x + w, y + h, stops);
}

// Brushed anodised aluminium: horizontal grain, each row a little lighter or darker, with long
// soft streaks and a few fine scratches. Rows change rarely along x, so the pictures compress.
function brushedTexture (width, height, base, amplitude, seed)
{
    const canvas = makeCanvas (width, height);
    const context = canvas.getContext ("2d");
    const image = context.createImageData (canvas.width, canvas.height);
    const random = seededRandom (seed);
    const data = image.data;

    for (let y = 0; y < canvas.height; ++y)
    {
        const rowOffset = (random() + random() - 1) * amplitude;
        const knotSpacing = 90 + Math.floor (random() * 160);
        let knotX = -Math.floor (random() * knotSpacing);
        let from = (random() - 0.5) * amplitude;
        let to = (random() - 0.5) * amplitude;
        const scratch = random() < 0.035 ? { start: random() * canvas.width, length: 60 + random() * 420, lift: amplitude * (0.8 + random()) } : null;

        for (let x = 0; x < canvas.width; ++x)
        {
            if (x - knotX >= knotSpacing)
            {
                knotX += knotSpacing;
                from = to;
                to = (random() - 0.5) * amplitude;
            }

            const t = (x - knotX) / knotSpacing;
            let offset = rowOffset + from + (to - from) * t;

            if (scratch && x >= scratch.start && x < scratch.start + scratch.length)
                offset += scratch.lift * Math.sin (Math.PI * (x - scratch.start) / scratch.length);

            const at = (y * canvas.width + x) * 4;
            data[at] = clampByte (base[0] + offset);
            data[at + 1] = clampByte (base[1] + offset);
            data[at + 2] = clampByte (base[2] + offset);
            data[at + 3] = 255;
        }
    }

    context.putImageData (image, 0, 0);
    return canvas;
}

// The light over the whole plate: a little brighter towards the top left, darker towards the
// bottom right, drawn in plate coordinates so neighbouring layers agree.
function plateLight (context, strength)
{
    const s = strength === undefined ? 1 : strength;
    context.fillStyle = linearGradient (context, 0, 0, PLATE_WIDTH, PLATE_HEIGHT, [
        [0, "rgba(255,250,240," + 0.07 * s + ")"], [0.45, "rgba(255,250,240,0)"], [1, "rgba(0,0,0," + 0.22 * s + ")"]]);
    context.fill();
    context.fillStyle = radialGradient (context, 260, 40, 0, 260, 40, 900, [
        [0, "rgba(255,248,235," + 0.05 * s + ")"], [1, "rgba(255,248,235,0)"]]);
    context.fill();
}

// Fills the current path (built by pathFn) with brushed metal and the plate's light.
function fillBrushed (context, pathFn, box, base, amplitude, seed)
{
    context.save();
    pathFn (context);
    context.clip();
    context.drawImage (brushedTexture (box.width, box.height, base, amplitude, seed), box.x, box.y);
    pathFn (context);
    plateLight (context, 1);
    context.restore();
}

// The edge of a raised shape: lit along the top and left, in shadow along the bottom and right.
function bevel (context, pathFn, box, width, light, dark)
{
    context.save();
    pathFn (context);
    context.clip();
    pathFn (context);
    context.lineWidth = width * 2;
    context.strokeStyle = lightGradient (context, box.x, box.y, box.width, box.height, [
        [0, "rgba(255,248,236," + light + ")"], [0.42, "rgba(255,248,236," + light * 0.25 + ")"],
        [0.58, "rgba(0,0,0," + dark * 0.25 + ")"], [1, "rgba(0,0,0," + dark + ")"]]);
    context.stroke();
    context.restore();
}

// A soft shadow the shape casts down and to the right.
function castShadow (context, pathFn, dx, dy, blur, alpha)
{
    context.save();
    context.shadowColor = "rgba(0,0,0," + alpha + ")";
    context.shadowBlur = blur;
    context.shadowOffsetX = dx;
    context.shadowOffsetY = dy;
    context.fillStyle = "#000";
    pathFn (context);
    context.fill();
    context.restore();
}

// A hole cut into the metal: its floor, the shadow its top-left rim casts onto the floor, and
// the lit bottom-right wall.
function recess (context, pathFn, box, floor, depth)
{
    context.save();
    pathFn (context);
    context.fillStyle = floor;
    context.fill();
    pathFn (context);
    context.clip();
    context.shadowColor = "rgba(0,0,0,.85)";
    context.shadowBlur = depth * 1.6;
    context.shadowOffsetX = depth * 0.7;
    context.shadowOffsetY = depth;
    context.beginPath();
    context.rect (box.x - 60, box.y - 60, box.width + 120, box.height + 120);
    pathFn (context);
    context.fillStyle = "#000";
    context.fill ("evenodd");
    context.restore();

    context.save();
    pathFn (context);
    context.clip();
    pathFn (context);
    context.lineWidth = 2;
    context.strokeStyle = lightGradient (context, box.x, box.y, box.width, box.height, [
        [0, "rgba(0,0,0,.6)"], [0.55, "rgba(0,0,0,0)"], [0.8, "rgba(255,245,228,.05)"], [1, "rgba(255,245,228,.2)"]]);
    context.stroke();
    context.restore();
}

// A brass line cut into the metal: dark above and left, a faint light edge below and right.
function engrave (context, pathFn, width)
{
    context.save();
    context.lineCap = "round";
    context.lineJoin = "round";
    context.translate (-0.55, -0.55);
    pathFn (context);
    context.lineWidth = width + 0.4;
    context.strokeStyle = "rgba(0,0,0,.62)";
    context.stroke();
    context.translate (1.1, 1.1);
    pathFn (context);
    context.lineWidth = width;
    context.strokeStyle = "rgba(255,236,204,.16)";
    context.stroke();
    context.translate (-0.55, -0.55);
    pathFn (context);
    context.lineWidth = width;
    context.strokeStyle = BRASS;
    context.stroke();
    context.restore();
}

function boxOf (layer, inset)
{
    const i = inset || 0;
    return { x: layer.x + i, y: layer.y + i, width: layer.width - 2 * i, height: layer.height - 2 * i };
}
