// What the faceplate's knobs and chain tiles make of pointer, wheel and keys: drag scaling,
// wheel pacing, key steps, the chain tile's drop slot and where the value tip sits. Pure.

const KNOB_DRAG_PX = 160;           // a full sweep of the range
const KNOB_FINE_DRAG_PX = 1500;     // the same with Shift held
const WHEEL_STEP_MIN_MS = 30;       // at most one wheel step per this long on one knob
const WHEEL_CLOSE_MS = 350;         // a wheel gesture closes this long after its last step
const WHEEL_STEP = 1;
const KEY_STEP = 1;
const KEY_PAGE_STEP = 10;
const FINE_FACTOR = 0.1;            // Shift scales wheel and key steps by this
const TILE_CURSOR_PX = 5;           // the drop cursor shows from this far from the press
const TILE_SLOT_CENTRE_OFFSET = 99; // a slot's centre lies this far right of its tile's x
const TIP_OFFSET_X = 12;
const TIP_ABOVE_POINTER = 34;
const TIP_EDGE = 4;
const TIP_ROOM = 170;               // the tip keeps this much room before the window's right edge

const DB_KNOB_RANGE = Object.freeze ({ min: -24, max: 24 });
const PERCENT_KNOB_RANGE = Object.freeze ({ min: 0, max: 100 });

function knobRange (knob)
{
    return knob === "input" || knob === "trim" ? DB_KNOB_RANGE : PERCENT_KNOB_RANGE;
}

function clampTo (range, value)
{
    return Math.min (range.max, Math.max (range.min, value));
}

// The accumulated (unrounded) drag value after a move from previousY to y, clamped at every
// move so an overshoot past either end is not remembered; up raises it.
function draggedKnobValue (range, accumulated, previousY, y, fine)
{
    const span = fine ? KNOB_FINE_DRAG_PX : KNOB_DRAG_PX;
    return clampTo (range, accumulated + (previousY - y) * (range.max - range.min) / span);
}

// Whether a wheel event on the knob whose wheel gesture is open may step: the last accepted step
// must be at least WHEEL_STEP_MIN_MS old.
function wheelStepDue (lastStepMs, nowMs)
{
    return nowMs - lastStepMs >= WHEEL_STEP_MIN_MS;
}

// The value one wheel event asks for; rolling up (a negative delta) raises it. Null for a zero delta.
function wheeledKnobValue (value, deltaY, fine)
{
    if (deltaY === 0 || typeof deltaY !== "number" || Number.isNaN (deltaY))
        return null;

    return value - Math.sign (deltaY) * WHEEL_STEP * (fine ? FINE_FACTOR : 1);
}

// What a key on a knob hotspot does: { value } to set, { edit: true } for the value editor, or
// null for a key the hotspot leaves to the browser.
function keyedKnob (range, value, key, fine)
{
    const scale = fine ? FINE_FACTOR : 1;

    switch (key)
    {
        case "ArrowUp": case "ArrowRight": return { value: value + KEY_STEP * scale };
        case "ArrowDown": case "ArrowLeft": return { value: value - KEY_STEP * scale };
        case "PageUp": return { value: value + KEY_PAGE_STEP * scale };
        case "PageDown": return { value: value - KEY_PAGE_STEP * scale };
        case "Home": return { value: range.min };
        case "End": return { value: range.max };
        case "Enter": case " ": return { edit: true };
        default: return null;
    }
}

// A pointer's x in plate pixels, from the plate canvas's on-screen rectangle.
function plateXOf (clientX, canvasRect, plateWidth)
{
    return (clientX - canvasRect.left) * plateWidth / canvasRect.width;
}

// The chain slot whose centre lies nearest the plate x; the lower slot on a tie, so a drop
// beyond either end of the bay lands in the first or the last slot.
function dropSlot (plateX, slotXs)
{
    let best = 0;

    for (let k = 1; k < slotXs.length; ++k)
    {
        const centre = slotXs[k] + TILE_SLOT_CENTRE_OFFSET;
        const bestCentre = slotXs[best] + TILE_SLOT_CENTRE_OFFSET;

        if (Math.abs (plateX - centre) < Math.abs (plateX - bestCentre))
            best = k;
    }

    return best;
}

// The drop cursor shows once the pointer is 5 px or more from the press; the release moves the
// tile only beyond 5 px, so a release at exactly 5 px is still a click.
function tileCursorShown (dx)
{
    return Math.abs (dx) >= TILE_CURSOR_PX;
}

function tileReleaseMoves (dx)
{
    return Math.abs (dx) > TILE_CURSOR_PX;
}

// The value tip's top-left corner in viewport pixels, beside and above the pointer.
function valueTipPlace (clientX, clientY, windowWidth)
{
    const left = Math.min (Math.max (clientX + TIP_OFFSET_X, TIP_EDGE), windowWidth - TIP_ROOM);
    return { left: Math.max (left, TIP_EDGE), top: Math.max (TIP_EDGE, clientY - TIP_ABOVE_POINTER) };
}

// A box in plate pixels as percentages of the plate, for a hotspot's style.
function percentBox (box, plateWidth, plateHeight)
{
    return {
        left: box.x / plateWidth * 100,
        top: box.y / plateHeight * 100,
        width: box.width / plateWidth * 100,
        height: box.height / plateHeight * 100
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        KNOB_DRAG_PX, KNOB_FINE_DRAG_PX, WHEEL_STEP_MIN_MS, WHEEL_CLOSE_MS,
        knobRange, draggedKnobValue, wheelStepDue, wheeledKnobValue, keyedKnob, plateXOf, dropSlot,
        tileCursorShown, tileReleaseMoves, valueTipPlace, percentBox
    };
}
