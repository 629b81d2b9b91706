// Screws, the chain tiles' grips, the domed lamps and the prism emblem.

function paintScrew (context, layer)
{
    const cx = layer.x + layer.pivot[0] - 0.5, cy = layer.y + layer.pivot[1] - 0.5;
    const r = 8.2;
    const random = seededRandom (hashText (layer.id));
    const slot = random() * Math.PI;

    context.save();
    context.shadowColor = "rgba(0,0,0,.85)";
    context.shadowBlur = 2.5;
    context.shadowOffsetX = 1;
    context.shadowOffsetY = 1.6;
    ellipsePath (context, cx, cy, r + 1.2, r + 1.2);
    context.fillStyle = "#060606";
    context.fill();
    context.restore();

    context.save();
    context.translate (cx, cy);
    circle (context, r);
    context.fillStyle = spunGradient (context, ["#d8d6d0", "#77746e", "#4a4844", "#a8a59e", "#e2e0da", "#66635e", "#3c3a37"]);
    context.fill();
    circle (context, r);
    context.fillStyle = radialGradient (context, -r * 0.35, -r * 0.4, 0, 0, 0, r, [[0, "rgba(255,255,255,.25)"], [0.7, "rgba(255,255,255,0)"], [1, "rgba(0,0,0,.35)"]]);
    context.fill();
    ringBevel (context, r - 0.5, 1, 0.5, 0.7);

    // The slot: a dark cut with a lit lower wall.
    context.rotate (slot);
    context.fillStyle = "#101010";
    context.fillRect (-r + 1.2, -1.1, 2 * r - 2.4, 2.2);
    context.fillStyle = "rgba(255,250,240,.35)";
    context.fillRect (-r + 1.6, 0.7, 2 * r - 3.2, 0.6);
    context.restore();
}

// The grip of a chain tile: two columns of small dimples.
function paintGrip (context, layer)
{
    for (let row = 0; row < 6; ++row)
    {
        for (let column = 0; column < 2; ++column)
        {
            const cx = layer.x + 5.5 + column * 7, cy = layer.y + 5 + row * 5.4;
            ellipsePath (context, cx, cy, 1.9, 1.9);
            context.fillStyle = "rgba(0,0,0,.75)";
            context.fill();
            ellipsePath (context, cx + 0.5, cy + 0.6, 1.2, 1.2);
            context.fillStyle = "rgba(255,246,230,.17)";
            context.fill();
        }
    }
}

const lampColours = {
    red: ["#fff1ea", "#ff8a78", "#e82e34", "#7d0f14"],
    amber: ["#fff8dc", "#ffc05a", "#e98222", "#7a3c0c"],
    off: ["#5a3a34", "#2a1a18", "#160c0b", "#0a0606"]
};

function paintLamp (context, layer, photograph)
{
    const state = photograph.lamps[layer.id] || "off";
    const colours = lampColours[state];
    const cx = layer.x + layer.pivot[0], cy = layer.y + layer.pivot[1];
    const bezel = 7.6, lens = 5.8;

    if (state !== "off")
    {
        ellipsePath (context, cx, cy, 9, 9);
        context.fillStyle = radialGradient (context, cx, cy, lens * 0.6, cx, cy, 9, [[0, state === "red" ? "rgba(255,70,60,.45)" : "rgba(255,170,60,.45)"], [1, "rgba(0,0,0,0)"]]);
        context.fill();
    }

    // The bezel: a small turned ring standing out of the key.
    ellipsePath (context, cx, cy, bezel, bezel);
    context.fillStyle = lightGradient (context, cx - bezel, cy - bezel, 2 * bezel, 2 * bezel, [[0, "#8a8780"], [0.5, "#2c2b29"], [1, "#121110"]]);
    context.fill();
    ellipsePath (context, cx, cy, bezel - 1.1, bezel - 1.1);
    context.fillStyle = "#070707";
    context.fill();

    // The domed lens, lit from inside or dark, with the studio light's reflection on top.
    ellipsePath (context, cx, cy, lens, lens);
    context.fillStyle = radialGradient (context, cx, cy + 0.6, 0, cx, cy, lens, [[0, colours[0]], [0.35, colours[1]], [0.75, colours[2]], [1, colours[3]]]);
    context.fill();
    ellipsePath (context, cx - 1.7, cy - 2, 2.2, 1.5);
    context.fillStyle = state === "off" ? "rgba(255,255,255,.3)" : "rgba(255,255,255,.55)";
    context.fill();
}

// The prism emblem: a triangular prism of copper glass splitting a beam into a fan of colours.
function paintEmblem (context, layer)
{
    const x = layer.x, y = layer.y, w = layer.width, h = layer.height;
    const apex = [x + w * 0.44, y + h * 0.1], left = [x + w * 0.1, y + h * 0.86], right = [x + w * 0.78, y + h * 0.86];
    const tri = function (c) { c.beginPath(); c.moveTo (apex[0], apex[1]); c.lineTo (right[0], right[1]); c.lineTo (left[0], left[1]); c.closePath(); };

    // The spectrum leaving the prism's right face.
    const exit = [x + w * 0.62, y + h * 0.5];
    const colours = ["#ff4d3d", "#ff9a2e", "#ffd84a", "#5fd36a", "#3fa8ff", "#8b5cff"];
    colours.forEach (function (colour, i)
    {
        context.beginPath();
        context.moveTo (exit[0], exit[1]);
        context.lineTo (x + w - 2, y + h * (0.34 + i * 0.075));
        context.lineTo (x + w - 2, y + h * (0.34 + (i + 1) * 0.075));
        context.closePath();
        context.fillStyle = colour;
        context.globalAlpha = 0.85;
        context.fill();
        context.globalAlpha = 1;
    });

    // The beam coming in from the left.
    context.beginPath();
    context.moveTo (x + 1, y + h * 0.62);
    context.lineTo (x + w * 0.3, y + h * 0.5);
    context.lineWidth = 2.2;
    context.strokeStyle = "rgba(255,246,226,.9)";
    context.stroke();

    castShadow (context, tri, 1.5, 2.5, 3, 0.8);
    tri (context);
    context.fillStyle = linearGradient (context, left[0], apex[1], right[0], right[1], [
        [0, "#ffd7a0"], [0.3, "#e09048"], [0.62, "#a55a26"], [1, "#5e2e12"]]);
    context.fill();
    tri (context);
    context.fillStyle = linearGradient (context, 0, apex[1], 0, left[1], [[0, "rgba(255,255,255,.35)"], [0.5, "rgba(255,255,255,0)"], [1, "rgba(0,0,0,.25)"]]);
    context.fill();

    // The inner facet and the edges of the glass.
    context.beginPath();
    context.moveTo (apex[0], apex[1] + 10);
    context.lineTo (right[0] - 11, right[1] - 5);
    context.lineTo (left[0] + 11, left[1] - 5);
    context.closePath();
    context.lineWidth = 1;
    context.strokeStyle = "rgba(255,236,200,.45)";
    context.stroke();
    tri (context);
    context.lineWidth = 1.4;
    context.strokeStyle = "rgba(255,224,170,.8)";
    context.stroke();
}
