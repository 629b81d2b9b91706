// Knobs: machined scale rings with the LED track's groove, knurled caps with spun-metal tops,
// the outer rings of the concentric pairs, and the photographed pointers. Every dial part is
// drawn around its dial's centre, squashed along y as the dial's track is.

const LIGHT_RADIANS = 225 * Math.PI / 180;

const capMetals = {
    copper: { face: ["#f6c48e", "#9a5a2e", "#5c3018", "#d99a62", "#f1bb84", "#7a4222", "#4a2410"], skirt: [190, 112, 58], edge: "#2a140a" },
    gunmetal: { face: ["#c9c9cb", "#5a5b60", "#2c2d31", "#8a8b90", "#d2d2d4", "#47484c", "#232427"], skirt: [92, 93, 98], edge: "#0c0c0e" }
};

function dialOf (layer)
{
    return ART_TABLE.knobRendering.dials[layer.control];
}

function squashOf (dial)
{
    return dial.trackRadii[1] / dial.trackRadii[0];
}

// The largest radius (along x) that stays inside the layer's box around the dial's centre.
function roomInBox (layer, dial)
{
    const cx = dial.center[0] - layer.x, cy = dial.center[1] - layer.y, s = squashOf (dial);
    return Math.min (cx, layer.width - cx, cy / s, (layer.height - cy) / s);
}

// Draws fn in a space whose origin is the dial's centre and whose circles are the dial's ellipses.
function inDialSpace (context, dial, fn)
{
    context.save();
    context.translate (dial.center[0], dial.center[1]);
    context.scale (1, squashOf (dial));
    fn (context);
    context.restore();
}

function circle (context, r)
{
    context.beginPath();
    context.arc (0, 0, r, 0, 2 * Math.PI);
}

function annulus (context, inner, outer)
{
    context.beginPath();
    context.arc (0, 0, outer, 0, 2 * Math.PI);
    context.moveTo (inner, 0);
    context.arc (0, 0, inner, 0, 2 * Math.PI, true);
}

// Turned metal: bright where the surface faces the light, and again opposite it.
function spunGradient (context, colours)
{
    const gradient = context.createConicGradient (LIGHT_RADIANS - Math.PI / 2, 0, 0);
    const stops = [0, 0.13, 0.25, 0.37, 0.5, 0.63, 0.75, 0.87, 1];
    const order = [2, 3, 0, 3, 2, 1, 4, 1, 2];
    stops.forEach (function (stop, i) { gradient.addColorStop (stop, colours[order[i]]); });
    return gradient;
}

// The fine rings a lathe leaves on a turned face.
function latheRings (context, radius, seed, strength)
{
    const random = seededRandom (seed);

    for (let r = 1.5; r < radius; r += 0.9 + random() * 0.8)
    {
        const light = random() < 0.5;
        context.strokeStyle = light ? "rgba(255,255,255," + (0.02 + random() * 0.05) * strength + ")"
                                    : "rgba(0,0,0," + (0.03 + random() * 0.07) * strength + ")";
        context.lineWidth = 0.6;
        circle (context, r);
        context.stroke();
    }
}

// How much a surface facing the given angle catches the light, 0..1.
function facing (radians)
{
    return 0.5 + 0.5 * Math.cos (radians - LIGHT_RADIANS);
}

// A knurled band: fine ridges, each lit according to where it faces.
function knurl (context, inner, outer, base, seed)
{
    const random = seededRandom (seed);
    const count = Math.max (24, Math.round (2 * Math.PI * outer / 2.4));
    annulus (context, inner, outer);
    context.fillStyle = "rgb(" + base.map (function (c) { return Math.round (c * 0.28); }).join (",") + ")";
    context.fill ("evenodd");

    for (let i = 0; i < count; ++i)
    {
        const a = (i + 0.5) * 2 * Math.PI / count;
        const lit = 0.25 + 0.9 * Math.pow (facing (a), 1.6) + (random() - 0.5) * 0.12;
        context.strokeStyle = "rgb(" + base.map (function (c) { return clampByte (c * lit); }).join (",") + ")";
        context.lineWidth = Math.max (0.7, 2 * Math.PI * outer / count * 0.5);
        context.beginPath();
        context.moveTo (Math.cos (a) * (inner + 0.4), Math.sin (a) * (inner + 0.4));
        context.lineTo (Math.cos (a) * (outer - 0.3), Math.sin (a) * (outer - 0.3));
        context.stroke();
    }
}

// The soft shadow a raised ring casts down and to the right.
function annulusShadow (context, inner, outer, blur, dx, dy)
{
    context.save();
    context.shadowColor = "rgba(0,0,0,.82)";
    context.shadowBlur = blur;
    context.shadowOffsetX = dx;
    context.shadowOffsetY = dy;
    annulus (context, inner, outer);
    context.fillStyle = "#000";
    context.fill ("evenodd");
    context.restore();
}

function ringBevel (context, radius, width, light, dark)
{
    circle (context, radius);
    context.lineWidth = width;
    context.strokeStyle = lightGradient (context, -radius, -radius, 2 * radius, 2 * radius, [
        [0, "rgba(255,248,236," + light + ")"], [0.45, "rgba(255,248,236,0)"], [0.55, "rgba(0,0,0,0)"], [1, "rgba(0,0,0," + dark + ")"]]);
    context.stroke();
}

function paintCap (context, layer, photo)
{
    const dial = dialOf (layer);
    const radius = roomInBox (layer, dial) - (layer.id === "input-cap" ? 2.5 : Math.max (3, 0.045 * dial.trackRadii[0]));
    const metal = layer.id === "heat-cap" ? capMetals.copper : capMetals.gunmetal;
    const skirt = radius * 0.9;

    inDialSpace (context, dial, function (c)
    {
        c.save();
        c.shadowColor = "rgba(0,0,0,.85)";
        c.shadowBlur = radius * 0.12 + 2;
        c.shadowOffsetX = radius * 0.035 + 1;
        c.shadowOffsetY = radius * 0.05 + 1.5;
        circle (c, radius);
        c.fillStyle = metal.edge;
        c.fill();
        c.restore();

        knurl (c, skirt, radius, metal.skirt, hashText (layer.id));
        ringBevel (c, radius - 0.4, 1, 0.35, 0.7);

        circle (c, skirt);
        c.fillStyle = metal.edge;
        c.fill();
        circle (c, skirt - 0.8);
        c.fillStyle = spunGradient (c, metal.face);
        c.fill();
        c.save();
        circle (c, skirt - 0.8);
        c.clip();
        latheRings (c, skirt, hashText (layer.id + "-face"), layer.id === "heat-cap" ? 0.8 : 1);
        c.restore();

        // The chamfer between face and knurl, and the small turned boss in the middle.
        ringBevel (c, skirt - 1.2, 1.6, 0.5, 0.55);
        circle (c, Math.max (2, radius * 0.12));
        c.fillStyle = radialGradient (c, -radius * 0.04, -radius * 0.04, 0, 0, 0, radius * 0.12, [
            [0, "rgba(255,255,255,.22)"], [0.6, "rgba(0,0,0,.1)"], [1, "rgba(0,0,0,.35)"]]);
        c.fill();

        if (photo)
        {
            // The glare of the studio light on the face, which the clean picture leaves out.
            circle (c, skirt - 1);
            c.fillStyle = radialGradient (c, -skirt * 0.42, -skirt * 0.5, 0, -skirt * 0.42, -skirt * 0.5, skirt * 0.55, [
                [0, "rgba(255,252,245,.16)"], [1, "rgba(255,252,245,0)"]]);
            c.fill();
        }
    });
}

// The scale ring: a raised machined ring carrying the track's groove, around a dark well that
// the cap stands in.
function paintScale (context, layer, photo)
{
    const dial = dialOf (layer);
    const rx = dial.trackRadii[0], w = dial.trackWidth;
    const outer = Math.min (rx + 0.58 * w + 7, roomInBox (layer, dial) - 1.5);
    const inner = rx - 0.6 * w - Math.max (5, rx * 0.07);
    const copper = layer.id === "heat-scale";

    inDialSpace (context, dial, function (c)
    {
        annulusShadow (c, inner, outer, 5, 1.5, 2.5);

        annulus (c, inner, outer);
        c.fillStyle = spunGradient (c, copper ? ["#b98150", "#5e3620", "#3a2012", "#8a5a36", "#c08a58", "#4a2a18", "#2c170c"]
                                              : ["#6a6b70", "#2e2f33", "#1e1f22", "#48494e", "#707176", "#28292c", "#18191b"]);
        c.fill ("evenodd");
        c.save();
        annulus (c, inner, outer);
        c.clip ("evenodd");
        latheRings (c, outer, hashText (layer.id), 1.2);
        c.restore();
        ringBevel (c, outer - 0.6, 1.2, 0.38, 0.7);

        // The well inside: its wall in shadow at the top left, lit at the bottom right.
        circle (c, inner);
        c.fillStyle = radialGradient (c, inner * 0.12, inner * 0.16, inner * 0.55, 0, 0, inner, [
            [0, "#151618"], [0.85, "#101112"], [1, "#08090a"]]);
        c.fill();
        circle (c, inner - 0.7);
        c.lineWidth = 1.4;
        c.strokeStyle = lightGradient (c, -inner, -inner, 2 * inner, 2 * inner, [
            [0, "rgba(0,0,0,.7)"], [0.5, "rgba(0,0,0,0)"], [1, "rgba(255,240,220,.22)"]]);
        c.stroke();
    });

    if (photo)
        strokeTrack (context, dial, normalisedValue (dial, ART_TABLE.photograph.values[layer.control]));
}

// The outer ring of a concentric pair: a knurled rim and a turned face, ready for its own
// ruby arc and needle.
function paintRing (context, layer, photo)
{
    const dial = dialOf (layer);
    const outer = dial.trackRadii[0] - 0.5;
    const inner = dial.needleRadii[0] - 10;
    const rim = dial.needleRadii[1] + 1.5;

    inDialSpace (context, dial, function (c)
    {
        annulusShadow (c, inner, outer, 6, 2, 3);

        knurl (c, rim, outer, capMetals.gunmetal.skirt, hashText (layer.id));
        annulus (c, inner, rim);
        c.fillStyle = spunGradient (c, capMetals.gunmetal.face);
        c.fill ("evenodd");
        c.save();
        annulus (c, inner, rim);
        c.clip ("evenodd");
        latheRings (c, rim, hashText (layer.id + "-face"), 1);
        c.restore();
        ringBevel (c, outer - 0.4, 1, 0.35, 0.7);
        ringBevel (c, rim - 0.5, 1.2, 0.45, 0.5);
        circle (c, inner + 0.5);
        c.lineWidth = 1.2;
        c.strokeStyle = lightGradient (c, -inner, -inner, 2 * inner, 2 * inner, [
            [0, "rgba(255,248,236,.3)"], [0.5, "rgba(0,0,0,0)"], [1, "rgba(0,0,0,.7)"]]);
        c.stroke();
    });

    if (photo)
    {
        const v = normalisedValue (dial, ART_TABLE.photograph.values[layer.control]);
        strokeTrack (context, dial, v);
        strokeNeedle (context, dial, v, true);
    }
}

// The photographed pointer, at the angle the photograph shows it.
function paintPointer (context, layer)
{
    const dial = dialOf (layer);
    const degrees = ((dial.originalDegrees - dial.startDegrees) % 360 + 360) % 360;
    strokeNeedle (context, dial, degrees / dial.sweepDegrees, false);
}
