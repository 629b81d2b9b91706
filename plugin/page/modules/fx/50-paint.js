// Paints one overlay frame from the scene the frame loop keeps: veil, LED columns, power-on
// sweep, knob light, reset rings, key presses and blooms, in that order. Drawing happens in
// plate pixels; blurs named in device pixels are not scaled. A frame paints either the whole
// overlay or only given device-pixel rectangles: those are cleared and the same scene is
// painted again clipped to them, so they get exactly the pixels a whole repaint would give.

const PLATE_W = 1586;
const PLATE_H = 992;
const KNOB_PALETTES = Object.freeze ({
    amber: { core: "255,240,200", glow: "255,168,64" },
    ruby: { core: "255,220,206", glow: "255,72,100" }
});
const DEFAULT_TRACK_WIDTH = 6;
const POWER_ON_MS = 1500;
const FLASH_MS = 520;
const PRESS_MS = 560;
const PRESS_RELEASE_MS = 220;
const PLATE_BLOOM_MS = 900;
const KEY_BLOOM_MS = 700;
const KNOB_LIGHT_MOST = 1.2;
const KNOB_LIGHT_LEAST = 0.004;
const HALO_RADII = 1.38;
const FLASH_GROWTH = 0.22;
const FLASH_WIDEST = 4;

function rgba (triple, alpha)
{
    return "rgba(" + triple + "," + alpha + ")";
}

function ellipsePath (context, cx, cy, rx, ry, from, to)
{
    context.beginPath();
    context.ellipse (cx, cy, rx, ry, 0, from, to);
}

function roundedBoxPath (context, box, radius)
{
    const r = Math.min (radius, box.w / 2, box.h / 2);
    context.beginPath();
    context.moveTo (box.x + r, box.y);
    context.arcTo (box.x + box.w, box.y, box.x + box.w, box.y + box.h, r);
    context.arcTo (box.x + box.w, box.y + box.h, box.x, box.y + box.h, r);
    context.arcTo (box.x, box.y + box.h, box.x, box.y, r);
    context.arcTo (box.x, box.y, box.x + box.w, box.y, r);
    context.closePath();
}

function paintVeil (context, veil)
{
    if (veil <= 0)
        return;

    context.fillStyle = "rgba(6,6,8," + 0.30 * veil + ")";
    context.fillRect (0, 0, PLATE_W, PLATE_H);
}

// column: the LEDs of one side; bars: {bar, hold}; pictures: LED id -> decoded picture;
// scale: device pixels per plate pixel; touches (plate box): whether the frame repaints
// anything inside it.
function paintLedColumn (context, column, ticks, bars, pictures, scale, touches)
{
    const fractions = ledFractions (column, ticks, bars.bar);

    column.forEach (function (led, i)
    {
        const picture = pictures[led.id];

        if (fractions[i] <= 0 || ! picture || ! touches (ledGlowBox (led, scale)))
            return;

        context.save();
        context.globalAlpha = fractions[i];
        context.shadowColor = led.red ? LED_SHADOW_RED : LED_SHADOW_AMBER;
        context.shadowBlur = LED_BLUR_DEVICE_PX;
        context.drawImage (picture, led.x, led.y, led.w, led.h);
        context.restore();
    });

    const line = holdLine (column, ticks, bars.hold);

    if (line !== null)
    {
        context.fillStyle = line.colour;
        context.fillRect (line.x, line.y, line.w, line.h);
    }
}

function paintPowerOn (context, ageMs)
{
    if (ageMs < 0 || ageMs >= POWER_ON_MS)
        return;

    const t = ageMs / POWER_ON_MS;
    const dark = 0.72 * Math.pow (1 - easeOut (1.25 * t), 1.6);

    if (dark > 0)
    {
        context.fillStyle = "rgba(4,4,5," + dark + ")";
        context.fillRect (0, 0, PLATE_W, PLATE_H);
    }

    const x = -300 + (PLATE_W + 600) * easeOut (t);
    const band = context.createLinearGradient (x - 260, 0, x + 260, 0);
    band.addColorStop (0, "rgba(255,190,110,0)");
    band.addColorStop (0.5, "rgba(255,205,140," + 0.16 * (1 - t) + ")");
    band.addColorStop (1, "rgba(255,190,110,0)");
    context.globalCompositeOperation = "lighter";
    context.fillStyle = band;
    context.fillRect (x - 260, 0, 520, PLATE_H);
    context.globalCompositeOperation = "source-over";
}

function knobIntensity (knob)
{
    return clamp (0.40 * knob.hover + (knob.grab ? 0.55 : 0) + 0.55 * knob.act, 0, KNOB_LIGHT_MOST);
}

function dialAngle (dial, n)
{
    return (dial.startDegrees + dial.sweepDegrees * n) * Math.PI / 180;
}

// The lit arc's glow blur, in plate pixels, and the head spark's radius, at intensity I.
function arcGlowBlur (I)
{
    return 16 + 10 * I;
}

function sparkRadius (trackWidth, I)
{
    return 2.4 * trackWidth * (1.5 + 1.9 * I);
}

// The box a knob's light and reset ring can paint, in plate pixels: halo, ring, and beyond the
// track the head spark and the arc's glow (twice its blur: a blur fades out within one and a
// half times its length), whatever the intensity.
function knobLightBox (dial)
{
    const tw = dial.trackWidth || DEFAULT_TRACK_WIDTH;
    const beyond = Math.max (sparkRadius (tw, KNOB_LIGHT_MOST), 1.05 * tw / 2 + 2 * arcGlowBlur (KNOB_LIGHT_MOST));
    const reach = function (r) { return Math.max (HALO_RADII * r, (1 + FLASH_GROWTH) * r + FLASH_WIDEST / 2, r + beyond) + 1; };
    const hx = reach (dial.trackRadii[0]), hy = reach (dial.trackRadii[1]);
    return { x: dial.center[0] - hx, y: dial.center[1] - hy, w: 2 * hx, h: 2 * hy };
}

// What a knob's light and its reset rings look like at a moment, as text: equal texts paint
// equal pixels; empty when they paint nothing.
function knobLightKey (knob, flashes, nowMs)
{
    const rings = flashes.filter (function (flash) { return flash.dial === knob.dial; })
                         .map (function (flash) { return nowMs - flash.start; });
    const I = knobIntensity (knob);

    if ((I < KNOB_LIGHT_LEAST || knob.shown === null) && rings.length === 0)
        return "";

    const trail = knob.trail.map (function (point) { return point.n + "@" + Math.max (0, 1 - (nowMs - point.at) / TRAIL_MS); });
    return [I, knob.shown, trail.join (" "), rings.join (" ")].join ("|");
}

// Halo, lit arc with its glow, trail and head spark of one knob; additive.
function paintKnobLight (context, knob, nowMs, deviceScale)
{
    const I = knobIntensity (knob);

    if (I < KNOB_LIGHT_LEAST || knob.shown === null)
        return;

    const dial = knob.dial;
    const palette = KNOB_PALETTES[dial.color] || KNOB_PALETTES.amber;
    const cx = dial.center[0], cy = dial.center[1], rx = dial.trackRadii[0], ry = dial.trackRadii[1];
    const tw = dial.trackWidth || DEFAULT_TRACK_WIDTH;
    const n = dialFraction (dial, knob.shown);
    const start = dialAngle (dial, 0);
    const a1 = dialAngle (dial, n);

    context.save();
    context.translate (cx, cy);
    context.scale (1, ry / rx);
    const halo = context.createRadialGradient (0, 0, 0.62 * rx, 0, 0, HALO_RADII * rx);
    halo.addColorStop (0, rgba (palette.glow, 0));
    halo.addColorStop (0.55, rgba (palette.glow, 0.085 * I));
    halo.addColorStop (1, rgba (palette.glow, 0));
    context.fillStyle = halo;
    context.beginPath();
    context.arc (0, 0, HALO_RADII * rx, 0, 2 * Math.PI);
    context.fill();
    context.restore();

    context.lineCap = "round";

    if (n > 0.002)
    {
        // A shadow under additive compositing makes canvas engines render the whole canvas
        // through an extra layer (a hundred times slower in Chromium); over the overlay's own
        // transparent pixels normal compositing looks the same.
        context.save();
        context.globalCompositeOperation = "source-over";
        context.shadowColor = rgba (palette.glow, Math.min (1, 0.85 * I));
        context.shadowBlur = arcGlowBlur (I) * deviceScale;
        context.strokeStyle = rgba (palette.glow, 0.30 * I);
        context.lineWidth = 1.05 * tw;
        ellipsePath (context, cx, cy, rx, ry, start, a1);
        context.stroke();
        context.restore();
    }

    for (let i = 1; i < knob.trail.length; ++i)
    {
        const from = dialAngle (dial, knob.trail[i - 1].n), to = dialAngle (dial, knob.trail[i].n);

        if (Math.abs (to - from) < 1e-4)
            continue;

        context.strokeStyle = rgba (palette.core, 0.45 * I * Math.max (0, 1 - (nowMs - knob.trail[i].at) / TRAIL_MS));
        context.lineWidth = 0.7 * tw;
        ellipsePath (context, cx, cy, rx, ry, Math.min (from, to), Math.max (from, to));
        context.stroke();
    }

    const sparkR = sparkRadius (tw, I);
    const hx = cx + rx * Math.cos (a1), hy = cy + ry * Math.sin (a1);
    const spark = context.createRadialGradient (hx, hy, 0, hx, hy, sparkR);
    spark.addColorStop (0, rgba (palette.core, Math.min (1, 0.95 * I)));
    spark.addColorStop (0.22, rgba (palette.glow, 0.60 * I));
    spark.addColorStop (1, rgba (palette.glow, 0));
    context.fillStyle = spark;
    context.beginPath();
    context.arc (hx, hy, sparkR, 0, 2 * Math.PI);
    context.fill();
}

// The ring a double-click on a knob leaves; additive.
function paintFlash (context, dial, ageMs)
{
    const t = ageMs / FLASH_MS;
    const palette = KNOB_PALETTES[dial.color] || KNOB_PALETTES.amber;
    const grow = 1 + FLASH_GROWTH * easeOut (t);

    context.strokeStyle = rgba (palette.core, 0.55 * (1 - t));
    context.lineWidth = (FLASH_WIDEST - 1) * (1 - t) + 1;
    ellipsePath (context, dial.center[0], dial.center[1], dial.trackRadii[0] * grow, dial.trackRadii[1] * grow, 0, 2 * Math.PI);
    context.stroke();
}

// How far a pressed key is sunk: wholly while held, rising back once released.
function pressSink (press, nowMs)
{
    return press.released ? Math.max (0, 1 - (nowMs - press.released) / PRESS_RELEASE_MS) : 1;
}

// A key sinking under the pointer and the ripple from where it was pressed.
function paintPress (context, press, nowMs)
{
    const box = press.box;
    const t = (nowMs - press.start) / PRESS_MS;
    const sink = pressSink (press, nowMs);

    context.save();
    roundedBoxPath (context, box, Math.min (10, 0.28 * box.h));
    context.clip();

    if (sink > 0)
    {
        context.fillStyle = "rgba(0,0,0," + 0.24 * sink + ")";
        context.fillRect (box.x, box.y, box.w, box.h);
        const shade = context.createLinearGradient (0, box.y, 0, box.y + 0.45 * box.h);
        shade.addColorStop (0, "rgba(0,0,0," + 0.45 * sink + ")");
        shade.addColorStop (1, "rgba(0,0,0,0)");
        context.fillStyle = shade;
        context.fillRect (box.x, box.y, box.w, 0.45 * box.h);
    }

    if (t < 1)
    {
        const a = 0.34 * Math.pow (1 - t, 1.5);
        const radius = Math.max (0.001, Math.hypot (box.w, box.h) * easeOut (t));
        const ripple = context.createRadialGradient (press.x, press.y, 0, press.x, press.y, radius);
        ripple.addColorStop (0, "rgba(255,226,180," + 0.5 * a + ")");
        ripple.addColorStop (0.82, "rgba(255,200,140," + a + ")");
        ripple.addColorStop (1, "rgba(255,200,140,0)");
        context.globalCompositeOperation = "lighter";
        context.fillStyle = ripple;
        context.fillRect (box.x, box.y, box.w, box.h);
    }

    context.restore();
}

function paintPlateBloom (context, ageMs)
{
    const t = ageMs / PLATE_BLOOM_MS;
    const x = easeOut (t);
    const sweep = context.createLinearGradient (0, 0, PLATE_W, 0);
    sweep.addColorStop (clamp (x - 0.2, 0, 1), "rgba(255,190,120,0)");
    sweep.addColorStop (clamp (x, 0, 1), "rgba(255,200,140," + 0.14 * (1 - t) + ")");
    sweep.addColorStop (clamp (x + 0.2, 0, 1), "rgba(255,190,120,0)");
    context.fillStyle = sweep;
    context.fillRect (0, 0, PLATE_W, PLATE_H);
}

function paintKeyBloom (context, box, ageMs)
{
    const t = ageMs / KEY_BLOOM_MS;
    const R = Math.max (box.w, box.h) * (0.7 + 0.5 * easeOut (t));
    const a = 0.5 * (1 - t) * (1 - t);
    const cx = box.x + box.w / 2, cy = box.y + box.h / 2;

    context.save();
    context.translate (cx, cy);
    context.scale (1, 0.62);
    const glow = context.createRadialGradient (0, 0, 0, 0, 0, R);
    glow.addColorStop (0, "rgba(255,120,90," + a + ")");
    glow.addColorStop (0.45, "rgba(255,70,60," + 0.45 * a + ")");
    glow.addColorStop (1, "rgba(255,60,50,0)");
    context.fillStyle = glow;
    context.beginPath();
    context.arc (0, 0, R, 0, 2 * Math.PI);
    context.fill();
    context.restore();
}

// scene: {veil, bars, columns, ticks, ledPictures, introAt, knobs, flashes, presses, blooms,
// reducedMotion}; now in milliseconds; region: null for the whole overlay, else the device-pixel
// rectangles [x, y, w, h] to repaint (see overlayDamage).
function paintOverlay (context, scene, nowMs, region)
{
    const canvas = context.canvas;
    const scale = canvas.width / PLATE_W;
    const touches = region === null ? function () { return true; }
                                    : function (box) { return deviceRectTouches (plateBoxToDevice (box, scale, canvas.width, canvas.height), region); };

    context.save();
    context.setTransform (1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.globalCompositeOperation = "source-over";

    if (region === null)
    {
        context.clearRect (0, 0, canvas.width, canvas.height);
    }
    else
    {
        context.beginPath();
        region.forEach (function (r) { context.clearRect (r[0], r[1], r[2], r[3]); context.rect (r[0], r[1], r[2], r[3]); });
        context.clip();
    }

    context.setTransform (scale, 0, 0, scale, 0, 0);

    paintVeil (context, scene.veil);

    if (scene.bars !== null)
        Object.keys (scene.columns).forEach (function (side)
        {
            if (scene.bars[side])
                paintLedColumn (context, scene.columns[side], scene.ticks, scene.bars[side], scene.ledPictures, scale, touches);
        });

    if (! scene.reducedMotion && scene.introAt !== null)
        paintPowerOn (context, nowMs - scene.introAt);

    context.globalCompositeOperation = "lighter";
    scene.knobs.forEach (function (knob) { if (touches (knobLightBox (knob.dial))) paintKnobLight (context, knob, nowMs, scale); });
    scene.flashes.forEach (function (flash) { paintFlash (context, flash.dial, nowMs - flash.start); });
    context.globalCompositeOperation = "source-over";

    if (! scene.reducedMotion)
        scene.presses.forEach (function (press) { paintPress (context, press, nowMs); });

    context.globalCompositeOperation = "lighter";
    scene.blooms.forEach (function (bloom)
    {
        if (bloom.plate)
            paintPlateBloom (context, nowMs - bloom.start);
        else if (! scene.reducedMotion)
            paintKeyBloom (context, bloom.box, nowMs - bloom.start);
    });
    context.restore();
}

// Whether a press, bloom or flash has played out.
function pressDone (press, nowMs)
{
    return press.released > 0 && nowMs - press.start >= PRESS_MS && nowMs - press.released >= PRESS_RELEASE_MS;
}

function bloomDone (bloom, nowMs)
{
    return nowMs - bloom.start >= (bloom.plate ? PLATE_BLOOM_MS : KEY_BLOOM_MS);
}

function flashDone (flash, nowMs)
{
    return nowMs - flash.start >= FLASH_MS;
}

if (typeof module === "object" && module.exports)
{
    module.exports = { PLATE_W, PLATE_H, POWER_ON_MS, PRESS_MS, knobLightBox, knobLightKey };
}
