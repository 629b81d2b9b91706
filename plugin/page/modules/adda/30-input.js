// What the screen's knobs, keys and flow-strip tiles make of pointer, wheel and keys: the value
// each asks for, before it is snapped and sent. Pure.

const DRAG_FULL_RANGE_PX = 230;
const DRAG_CHOICE_STEP_PX = 28;
const FINE_FACTOR = 0.2;
const WHEEL_STEPS = 5;
const KEY_STEPS = 10;
const WHEEL_MIN_INTERVAL_MS = 30;
const WHEEL_BURST_END_MS = 350;

// dyScreenPx: screen pixels moved up since the press (down is negative).
function draggedTarget (param, startValue, dyScreenPx, fine)
{
    const dy = dyScreenPx * (fine ? FINE_FACTOR : 1);

    if (param.kind === "C")
        return startValue + Math.round (dy / DRAG_CHOICE_STEP_PX);

    return startValue + dy / DRAG_FULL_RANGE_PX * (param.max - param.min);
}

// Pointer travel in page pixels -> screen pixels, by the canvas's height on the page.
function screenPixels (pagePx, canvasPageHeight)
{
    return canvasPageHeight > 0 ? pagePx * SCREEN_HEIGHT / canvasPageHeight : 0;
}

// Rolling up (a negative delta) raises the value; a zero delta asks for nothing (null).
function wheeledTarget (param, value, deltaY, fine)
{
    if (! deltaY)
        return null;

    const amount = param.kind === "C" ? 1 : param.step * (fine ? 1 : WHEEL_STEPS);
    return value + (deltaY < 0 ? 1 : -1) * amount;
}

// The value a key asks for on a knob, or null for a key the knob leaves alone.
function keyedTarget (param, value, key, fine)
{
    const unit = param.kind === "C" ? 1 : param.step * (fine ? 1 : KEY_STEPS);
    const last = param.kind === "C" ? param.choices.length - 1 : param.max;
    const first = param.kind === "C" ? 0 : param.min;

    switch (key)
    {
        case "ArrowUp": case "ArrowRight": return value + unit;
        case "ArrowDown": case "ArrowLeft": return value - unit;
        case "Home": return first;
        case "End": return last;
        default: return null;
    }
}

// A click on a key: a toggle flips, a choice key asks for its own value.
function keyClickTarget (key, values)
{
    return key.value === null ? (values[key.id] ? 0 : 1) : key.value;
}

// A click on a flow-strip tile: [parameter id, value], or null for INPUT, which does nothing.
function tileClickTarget (name, values)
{
    switch (name)
    {
        case "STEREO": return ["adda_width_on", values.adda_width_on ? 0 : 1];
        case "COLOUR": return ["adda_capture", values.adda_capture ? 0 : 1];
        case "SOFT SAT": return ["adda_sat", (values.adda_sat + 1) % 3];
        case "SLAM!": return ["slam_on", values.slam_on ? 0 : 1];
        case "CEILING": return ["adda_limit", values.adda_limit === 1 ? 0 : 1];
        case "WORD": return ["adda_bits", (values.adda_bits + 2) % 3];
        default: return null;
    }
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        WHEEL_MIN_INTERVAL_MS, WHEEL_BURST_END_MS, draggedTarget, screenPixels, wheeledTarget, keyedTarget, keyClickTarget,
        tileClickTarget
    };
}
