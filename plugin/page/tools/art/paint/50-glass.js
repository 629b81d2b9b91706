// Recessed smoked glass (the displays, the meter window and its wells) and the LED segments.

function glassPane (context, layer, options)
{
    const o = options || {};
    const box = boxOf (layer, o.inset || 0);
    const radius = o.radius === undefined ? 4 : o.radius;
    const path = function (c) { roundRectPath (c, box.x, box.y, box.width, box.height, radius); };

    recess (context, path, box, o.floor || "#0a0b0c", o.depth || 2.4);

    // The faint reflection of the room along the top, and a diagonal sheen.
    context.save();
    path (context);
    context.clip();
    context.fillStyle = linearGradient (context, 0, box.y, 0, box.y + box.height, [
        [0, "rgba(255,250,240," + (o.reflection || 0.075) + ")"], [0.38, "rgba(255,250,240,.012)"], [1, "rgba(255,250,240,0)"]]);
    context.fillRect (box.x, box.y, box.width, box.height);
    context.fillStyle = linearGradient (context, box.x, box.y, box.x + box.width, box.y + box.height, [
        [0, "rgba(255,255,255,0)"], [0.28, "rgba(255,255,255,0)"], [0.34, "rgba(255,255,255,.03)"], [0.46, "rgba(255,255,255,0)"], [1, "rgba(255,255,255,0)"]]);
    context.fillRect (box.x, box.y, box.width, box.height);

    if (o.glow)
    {
        context.fillStyle = radialGradient (context, box.x + box.width / 2, box.y + box.height * o.glow.y, 0,
                                            box.x + box.width / 2, box.y + box.height * o.glow.y, box.width * 0.55, [
            [0, "rgba(255,190,110,.09)"], [1, "rgba(255,190,110,0)"]]);
        context.fillRect (box.x, box.y, box.width, box.height);
    }

    context.restore();
}

function paintDisplay (context, layer, photo)
{
    const id = layer.id;

    if (id === "meter-glass")
    {
        glassPane (context, layer, { radius: 6, floor: "#0c0d0e", depth: 3.2, reflection: 0.06 });
        return;
    }

    if (id === "meter-in-well" || id === "meter-out-well")
    {
        glassPane (context, layer, { radius: 3, floor: "#060607", depth: 3, reflection: 0.035 });
        const segments = ART_TABLE.layers.filter (function (l) { return l.role === "meterLED" && Math.abs (l.x - layer.x - 25) < 1; });

        // The dark sockets the LEDs sit in.
        segments.forEach (function (segment)
        {
            roundRectPath (context, segment.x - 1.5, segment.y - 1.5, segment.width + 3, segment.height + 3, 2.5);
            context.fillStyle = "#020203";
            context.fill();
        });
        return;
    }

    if (id === "meter-values")
    {
        glassPane (context, layer, { radius: 5, depth: 2.6 });

        // Hairlines between the four readouts.
        [1204.5, 1319.5, 1447.5].forEach (function (x)
        {
            context.fillStyle = "rgba(0,0,0,.55)";
            context.fillRect (x - 0.5, layer.y + 7, 1, layer.height - 14);
            context.fillStyle = "rgba(255,240,220,.07)";
            context.fillRect (x + 0.5, layer.y + 7, 1, layer.height - 14);
        });
        return;
    }

    glassPane (context, layer, { glow: photo ? { y: layer.height > 50 ? 0.7 : 0.5 } : null });
}

// A lit LED segment: red at the top of each column, shading to amber below.
function paintSegment (context, layer)
{
    const n = Number (layer.id.slice (-2));
    const red = n <= 4;
    const t = red ? 0 : (n - 5) / 13;
    const core = red ? [255, 92, 72] : [255, Math.round (170 + 40 * t), Math.round (60 + 30 * t)];
    const deep = red ? [214, 28, 30] : [228, Math.round (112 + 30 * t), 26];
    const rgb = function (c, a) { return "rgba(" + c.join (",") + "," + (a === undefined ? 1 : a) + ")"; };
    const x = layer.x + 1, y = layer.y + 1.5, w = layer.width - 2, h = layer.height - 3;

    roundRectPath (context, x, y, w, h, 1.8);
    context.fillStyle = linearGradient (context, 0, y, 0, y + h, [[0, rgb (core)], [0.55, rgb (deep)], [1, rgb (deep.map (function (c) { return c * 0.7; }))]]);
    context.fill();
    roundRectPath (context, x, y, w, h, 1.8);
    context.fillStyle = radialGradient (context, x + w / 2, y + h * 0.35, 0, x + w / 2, y + h * 0.35, w * 0.5, [
        [0, "rgba(255,246,226,.55)"], [1, "rgba(255,246,226,0)"]]);
    context.fill();
    roundRectPath (context, x + 0.5, y + 0.5, w - 1, h - 1, 1.4);
    context.lineWidth = 1;
    context.strokeStyle = "rgba(255,255,255,.18)";
    context.stroke();
}
