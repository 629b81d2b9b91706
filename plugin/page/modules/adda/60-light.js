// Light over the screen's knobs and keys: the glow of a knob under the pointer or moving, the
// ring of a reset and the ripple of a pressed key.

const RING_MS = 520;
const RIPPLE_MS = 560;
const RIPPLE_RELEASE_MS = 220;

const lightPalettes = {
    amber: { core: "255,240,200", glow: "255,168,64" },
    ruby: { core: "255,220,206", glow: "255,72,100" }
};

function rgba (triple, alpha)
{
    return "rgba(" + triple + "," + Math.max (0, Math.min (1, alpha)) + ")";
}

// Additive: the halo, the lit arc with its bloom and the spark at its head. n: normalised
// shown value; intensity: 0..1.2.
function drawKnobLight (context, knob, dial, n, intensity)
{
    const palette = lightPalettes[knob.colour] || lightPalettes.amber;
    const cx = knob.centre[0], cy = knob.centre[1];
    const rx = dial.trackRadii[0], ry = dial.trackRadii[1], tw = dial.trackWidth;
    const a1 = (135 + 270 * n) * Math.PI / 180;
    const I = intensity;

    context.save();
    context.globalCompositeOperation = "lighter";

    context.save();
    context.translate (cx, cy);
    context.scale (1, ry / rx);
    const halo = context.createRadialGradient (0, 0, 0.62 * rx, 0, 0, 1.38 * rx);
    halo.addColorStop (0, rgba (palette.glow, 0));
    halo.addColorStop (0.55, rgba (palette.glow, 0.085 * I));
    halo.addColorStop (1, rgba (palette.glow, 0));
    context.fillStyle = halo;
    context.beginPath();
    context.arc (0, 0, 1.38 * rx, 0, 2 * Math.PI);
    context.fill();
    context.restore();

    if (n > 0.002)
    {
        context.save();
        context.beginPath();
        context.ellipse (cx, cy, rx, ry, 0, 135 * Math.PI / 180, a1);
        context.lineWidth = 1.05 * tw;
        context.lineCap = "round";
        context.strokeStyle = rgba (palette.glow, 0.30 * I);
        context.shadowColor = rgba (palette.glow, Math.min (1, 0.85 * I));
        context.shadowBlur = 16 + 10 * I;
        context.stroke();
        context.restore();
    }

    const hx = cx + rx * Math.cos (a1), hy = cy + ry * Math.sin (a1);
    const sr = tw * (1.5 + 1.9 * I);
    const spark = context.createRadialGradient (hx, hy, 0, hx, hy, 2.4 * sr);
    spark.addColorStop (0, rgba (palette.core, Math.min (1, 0.95 * I)));
    spark.addColorStop (0.22, rgba (palette.glow, 0.6 * I));
    spark.addColorStop (1, rgba (palette.glow, 0));
    context.fillStyle = spark;
    context.beginPath();
    context.arc (hx, hy, 2.4 * sr, 0, 2 * Math.PI);
    context.fill();
    context.restore();
}

// A ring that widens and fades after a double-click reset; age in ms.
function drawRing (context, knob, dial, ageMs)
{
    const t = Math.min (1, ageMs / RING_MS);
    const palette = lightPalettes[knob.colour] || lightPalettes.amber;
    const grow = 1 + 0.22 * easeOut (t);

    context.save();
    context.globalCompositeOperation = "lighter";
    context.beginPath();
    context.ellipse (knob.centre[0], knob.centre[1], dial.trackRadii[0] * grow, dial.trackRadii[1] * grow, 0, 0, 2 * Math.PI);
    context.lineWidth = 3 * (1 - t) + 1;
    context.strokeStyle = rgba (palette.core, 0.55 * (1 - t));
    context.stroke();
    context.restore();
}

// A key sinking while held and a warm ripple from the press point; times in ms.
function drawRipple (context, ripple, nowMs)
{
    const box = ripple.box;
    const t = (nowMs - ripple.start) / RIPPLE_MS;
    const after = ripple.release ? (nowMs - ripple.release) / RIPPLE_RELEASE_MS : 0;
    const sink = ripple.release ? Math.max (0, 1 - after) : 1;

    context.save();
    context.beginPath();
    context.roundRect (box.x, box.y, box.w, box.h, Math.min (10, 0.28 * box.h));
    context.clip();

    if (sink > 0)
    {
        context.fillStyle = "rgba(0,0,0," + 0.22 * sink + ")";
        context.fillRect (box.x, box.y, box.w, box.h);
    }

    if (t < 1)
    {
        const fade = Math.pow (1 - t, 1.5);
        const radius = Math.max (0.001, Math.hypot (box.w, box.h) * easeOut (t));
        const wave = context.createRadialGradient (ripple.px, ripple.py, 0, ripple.px, ripple.py, radius);
        wave.addColorStop (0, "rgba(255,226,180," + 0.17 * fade + ")");
        wave.addColorStop (0.82, "rgba(255,200,140," + 0.34 * fade + ")");
        wave.addColorStop (1, "rgba(255,200,140,0)");
        context.globalCompositeOperation = "lighter";
        context.fillStyle = wave;
        context.fillRect (box.x, box.y, box.w, box.h);
    }

    context.restore();
}

function rippleDone (ripple, nowMs)
{
    return ripple.release !== 0 && nowMs - ripple.start >= RIPPLE_MS && nowMs - ripple.release >= RIPPLE_RELEASE_MS;
}
