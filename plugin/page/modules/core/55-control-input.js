// What the list's sliders, value fields and value dialogs make of pointer, wheel, keys and text. Pure.

const FULL_DRAG_PX = 165;
const FINE_DRAG_PX = 1350;
const numberPattern = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

// A stored value as typed: no trailing zeros.
function plainNumber (value)
{
    return String (Math.round (value * 10) / 10 + 0);
}

// A finite number written in plain decimal notation, else null.
function parseNumber (text)
{
    const trimmed = String (text).trim();

    if (! numberPattern.test (trimmed))
        return null;

    const value = Number (trimmed);
    return Number.isFinite (value) ? value : null;
}

// A value field's text: the first "%", the first "dB" with the spaces before it, and the first
// minus sign U+2212 are read as the field shows them.
function parseFieldText (text)
{
    const cleaned = String (text).trim().replace ("%", "").replace (/\s*dB/i, "").replace ("\u2212", "-");
    return parseNumber (cleaned);
}

// The number a value dialog takes, or null when it is not a number within min..max.
function dialogValue (text, min, max)
{
    const value = parseNumber (text);
    return value !== null && value >= min && value <= max ? value : null;
}

function stepFor (param, fine)
{
    if (fine)
        return 0.1;

    return param.unit === "dB" ? 0.5 : 1;
}

// The value a key press asks for, or null for a key the slider leaves alone.
function keyedValue (param, value, key, fine)
{
    const step = stepFor (param, fine);

    switch (key)
    {
        case "ArrowUp": case "ArrowRight": return value + step;
        case "ArrowDown": case "ArrowLeft": return value - step;
        case "PageUp": return value + 10 * step;
        case "PageDown": return value - 10 * step;
        case "Home": return param.min;
        case "End": return param.max;
        default: return null;
    }
}

// Rolling up (a negative delta) adds one step; a zero delta asks for nothing.
function wheeledValue (param, value, deltaY, fine)
{
    if (deltaY === 0)
        return null;

    return value + (deltaY < 0 ? 1 : -1) * stepFor (param, fine);
}

// The unrounded drag value after a move from previousY to y; up raises it.
function draggedValue (param, dragValue, previousY, y, fine)
{
    const moved = dragValue + (previousY - y) * (param.max - param.min) / (fine ? FINE_DRAG_PX : FULL_DRAG_PX);
    return Math.min (param.max, Math.max (param.min, moved));
}

if (typeof module === "object" && module.exports)
{
    module.exports = { plainNumber, parseNumber, parseFieldText, dialogValue, stepFor, keyedValue, wheeledValue, draggedValue };
}
