// Which pixels of the overlay a frame must repaint. Every frame describes what it would paint
// as a record: the canvas size, one key for the parts that cover the whole plate (veil,
// power-on sweep, blooms, key presses) and, for every LED, hold line and knob light, the box
// it paints and a key that changes whenever its pixels would. Between two records, a new size
// or whole-plate key repaints everything; otherwise only the boxes of the parts whose keys
// changed (old box and new) are repainted, and a frame with no change paints nothing.
//
// A blurred part (a lit LED's glow, a knob's light) is repainted whole or not at all: canvas
// engines blur only as far as the clip needs, so a clip edge across a glow changes its pixels
// near the edge. Any such part whose box the repaint touches joins it, box and all.
// Pure: plate pixels and milliseconds in, device pixels out.

// A plate box as the device-pixel rectangle [x, y, w, h] that holds every pixel it touches, with
// one pixel to spare for antialiasing, within the canvas; null when nothing of it is on it.
function plateBoxToDevice (box, scale, width, height)
{
    const x0 = Math.max (0, Math.floor (box.x * scale) - 1);
    const y0 = Math.max (0, Math.floor (box.y * scale) - 1);
    const x1 = Math.min (width, Math.ceil ((box.x + box.w) * scale) + 1);
    const y1 = Math.min (height, Math.ceil ((box.y + box.h) * scale) + 1);
    return x1 > x0 && y1 > y0 ? [x0, y0, x1 - x0, y1 - y0] : null;
}

function deviceRectTouches (rect, region)
{
    return rect !== null && region.some (function (r)
    {
        return rect[0] < r[0] + r[2] && r[0] < rect[0] + rect[2] && rect[1] < r[1] + r[3] && r[1] < rect[1] + rect[3];
    });
}

function pressKey (press, nowMs)
{
    const t = Math.min (1, (nowMs - press.start) / PRESS_MS);
    return "press " + press.start + " " + t + " " + pressSink (press, nowMs);
}

// The parts over the whole plate; they change only while they move.
function wholePlateKey (scene, nowMs)
{
    const keys = ["veil " + scene.veil, scene.reducedMotion ? "reduced" : "motion"];

    if (! scene.reducedMotion && scene.introAt !== null && nowMs - scene.introAt < POWER_ON_MS)
        keys.push ("power-on " + (nowMs - scene.introAt));

    scene.presses.forEach (function (press) { keys.push (pressKey (press, nowMs)); });
    scene.blooms.forEach (function (bloom) { keys.push ("bloom " + (nowMs - bloom.start)); });
    return keys.join ("|");
}

// What the scene paints at nowMs on a canvas of width × height device pixels.
function overlayRecord (scene, nowMs, width, height)
{
    const scale = width / PLATE_W;
    const parts = [];

    Object.keys (scene.columns).forEach (function (side)
    {
        const column = scene.columns[side];
        const bars = scene.bars !== null && scene.bars[side] ? scene.bars[side] : {};
        const fractions = ledFractions (column, scene.ticks, bars.bar);

        column.forEach (function (led, i)
        {
            const lit = scene.ledPictures[led.id] ? fractions[i] : 0;
            parts.push ({ box: lit > 0 ? ledGlowBox (led, scale) : null, key: String (lit), blurred: true });
        });

        const line = holdLine (column, scene.ticks, bars.hold);
        parts.push ({ box: line, key: line === null ? "" : line.y + " " + line.colour, blurred: false });
    });

    scene.knobs.forEach (function (knob)
    {
        const key = knobLightKey (knob, scene.flashes, nowMs);
        parts.push ({ box: key === "" ? null : knobLightBox (knob.dial), key: key, blurred: true });
    });

    return { width: width, height: height, whole: wholePlateKey (scene, nowMs), parts: parts };
}

// What to repaint to go from the record painted last (null: nothing painted yet) to the next:
// {whole: true} for everything, else {whole: false, rects} with the device-pixel rectangles,
// none when nothing changed.
function overlayDamage (before, after)
{
    if (before === null || before.width !== after.width || before.height !== after.height
        || before.whole !== after.whole || before.parts.length !== after.parts.length)
        return { whole: true, rects: [] };

    const scale = after.width / PLATE_W;
    const toDevice = function (box) { return box === null ? null : plateBoxToDevice (box, scale, after.width, after.height); };
    const rects = [];
    const add = function (rect)
    {
        if (rect !== null && ! rects.some (function (r) { return r[0] === rect[0] && r[1] === rect[1] && r[2] === rect[2] && r[3] === rect[3]; }))
            rects.push (rect);
    };

    after.parts.forEach (function (part, i)
    {
        if (part.key !== before.parts[i].key)
        {
            add (toDevice (before.parts[i].box));
            add (toDevice (part.box));
        }
    });

    if (rects.length === 0)
        return { whole: false, rects: rects };

    // The blurred parts' rectangles, each worked out once for all the rounds below.
    let waiting = after.parts.filter (function (part) { return part.blurred; })
                             .map (function (part) { return toDevice (part.box); })
                             .filter (function (rect) { return rect !== null; });

    for (let grown = true; grown;)
    {
        const joining = waiting.filter (function (rect) { return deviceRectTouches (rect, rects); });
        joining.forEach (add);
        waiting = waiting.filter (function (rect) { return joining.indexOf (rect) < 0; });
        grown = joining.length > 0;
    }

    return { whole: false, rects: rects };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { plateBoxToDevice, overlayRecord, overlayDamage };
}
