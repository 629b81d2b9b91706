// The two LED level columns: where each LED's light starts and ends on the printed dB scale,
// how much of it a level lights, and where the true-peak hold line sits. Pure: plate pixels
// and dB in, numbers out.
//
// The scale prints twenty marks beside eighteen LEDs per column, so LEDs and marks do not pair
// up: each LED owns the stretch of the column from the middle of the gap above it to the
// middle of the gap below it, and lights in proportion to how much of that stretch lies
// below the level. The top of the light therefore sits exactly where the level is printed.

const LED_COLUMN_SIDES = Object.freeze ({ input: "meter-in-seg-", output: "meter-out-seg-" });
const HOLD_LINE_HEIGHT_PX = 2;
const HOLD_LINE_OVERHANG_PX = 3;
const HOLD_RED = "rgba(255,92,80,.95)";
const HOLD_AMBER = "rgba(255,216,152,.9)";
const LED_SHADOW_RED = "rgba(255,58,58,.75)";
const LED_SHADOW_AMBER = "rgba(255,176,72,.6)";
const LED_BLUR_DEVICE_PX = 6;
// How far beyond its box an LED's glow can change pixels: a shadow's blur fades out within
// about one and a half times its length; twice is kept.
const LED_GLOW_REACH_DEVICE_PX = 2 * LED_BLUR_DEVICE_PX;

// Linear interpolation through [a, b] pairs sorted by a: the first interval whose end is at or
// beyond the value (at most the last one), extrapolating beyond both ends.
function interpolateThrough (pairs, value, from, to)
{
    let i = 0;

    while (i < pairs.length - 2 && value > pairs[i + 1][from])
        ++i;

    const a = pairs[i], b = pairs[i + 1];
    return a[to] + (value - a[from]) * (b[to] - a[to]) / (b[from] - a[from]);
}

// ticks: the printed marks, [plate y, dB] from top to bottom.
function dbAtPlateY (ticks, y)
{
    return interpolateThrough (ticks, y, 0, 1);
}

function plateYAtDb (ticks, db)
{
    // Read as dB -> y, the marks run from the highest dB down, so the search runs on -dB.
    const flipped = ticks.map (function (tick) { return [-tick[1], tick[0]]; });
    return interpolateThrough (flipped, -db, 0, 1);
}

// One column from the segment records of meter art (id -> {x, y, w, h, data}) whose ids start
// with prefix: its LEDs sorted top to bottom, each with its box, picture, stretch and glow.
function buildLedColumn (segs, ticks, prefix)
{
    const boxes = Object.keys (segs).filter (function (id) { return id.indexOf (prefix) === 0; })
                      .map (function (id) { return Object.assign ({ id: id }, segs[id]); })
                      .sort (function (a, b) { return a.y - b.y; });

    const gapAbove = function (i) { return boxes[i].y - (boxes[i - 1].y + boxes[i - 1].h); };
    const gapBelow = function (i) { return boxes[i + 1].y - (boxes[i].y + boxes[i].h); };

    return boxes.map (function (box, i)
    {
        const last = boxes.length - 1;
        const above = i > 0 ? gapAbove (i) : (last > 0 ? gapBelow (i) : 0);
        const below = i < last ? gapBelow (i) : (last > 0 ? gapAbove (i) : 0);
        const top = box.y - above / 2;
        const bottom = box.y + box.h + below / 2;

        return {
            id: box.id, x: box.x, y: box.y, w: box.w, h: box.h, data: box.data,
            top: top, bottom: bottom,
            topDb: dbAtPlateY (ticks, top), bottomDb: dbAtPlateY (ticks, bottom),
            red: dbAtPlateY (ticks, box.y + box.h / 2) > 0
        };
    });
}

// How much of each LED a bar lights, 0..1, top LED first; all 0 for a bar that is not finite.
function ledFractions (column, ticks, bar)
{
    if (typeof bar !== "number" || ! Number.isFinite (bar) || column.length === 0)
        return column.map (function () { return 0; });

    const lowest = column[column.length - 1].bottomDb - 1;
    const highest = column[0].topDb + 1;
    const level = plateYAtDb (ticks, Math.min (highest, Math.max (lowest, bar)));

    return column.map (function (led)
    {
        return Math.min (1, Math.max (0, (led.bottom - level) / (led.bottom - led.top)));
    });
}

// The hold line for a true-peak hold, or null when none shows: {x, y, w, h, colour} in plate
// pixels, spanning the column's top LED with an overhang, centred on the hold's printed place.
function holdLine (column, ticks, hold)
{
    if (typeof hold !== "number" || ! Number.isFinite (hold) || column.length === 0)
        return null;

    const top = column[0];

    if (hold <= column[column.length - 1].bottomDb)
        return null;

    const centre = plateYAtDb (ticks, Math.min (hold, top.topDb));

    return {
        x: top.x - HOLD_LINE_OVERHANG_PX,
        y: centre - HOLD_LINE_HEIGHT_PX / 2,
        w: top.w + 2 * HOLD_LINE_OVERHANG_PX,
        h: HOLD_LINE_HEIGHT_PX,
        colour: hold >= 0 ? HOLD_RED : HOLD_AMBER
    };
}

// The box an LED and its glow can paint, in plate pixels, on a canvas of scale device pixels
// per plate pixel.
function ledGlowBox (led, scale)
{
    const reach = LED_GLOW_REACH_DEVICE_PX / scale;
    return { x: led.x - reach, y: led.y - reach, w: led.w + 2 * reach, h: led.h + 2 * reach };
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        LED_COLUMN_SIDES, LED_SHADOW_RED, LED_SHADOW_AMBER, HOLD_RED, HOLD_AMBER,
        dbAtPlateY, plateYAtDb, buildLedColumn, ledFractions, holdLine, ledGlowBox
    };
}
