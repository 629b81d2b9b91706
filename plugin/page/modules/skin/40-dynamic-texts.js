// The texts the faceplate writes over its photograph: knob values that differ from the
// photographed ones, the preset name, the circuit, the routing captions and the meter readouts.
// Every minus sign shown is U+2212. Pure.

const MINUS = "\u2212";
const DB_KNOBS = ["input", "trim"];
const KNOB_IDS = ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "blend", "trim"];
const ROUTE_CODES = { Stereo: "LR", Mid: "M", Side: "S" };
const ROUTE_ROWS = { body: { outer: "foundation", code: "FND" }, silk: { outer: "halo", code: "HALO" } };
const READOUTS = {
    "in-peak-value": { side: "input", key: "truePeak", unit: "dBTP" },
    "out-peak-value": { side: "output", key: "truePeak", unit: "dBTP" },
    "in-loudness-value": { side: "input", key: "lufs", unit: "LUFS" },
    "out-loudness-value": { side: "output", key: "lufs", unit: "LUFS" }
};

// One decimal, halves away from zero, with the typographic minus and never a minus zero.
function oneDecimal (value)
{
    const rounded = Math.sign (value) * Math.round (Math.abs (value) * 10) / 10;
    return (rounded < 0 ? MINUS : "") + Math.abs (rounded).toFixed (1);
}

function valueText (knob, value)
{
    if (DB_KNOBS.indexOf (knob) >= 0)
        return (Math.round (value * 10) > 0 ? "+" : "") + oneDecimal (value) + " dB";

    if (Number.isInteger (value))
        return (value < 0 ? MINUS : "") + Math.abs (value) + "%";

    return oneDecimal (value) + "%";
}

function readoutText (value, unit)
{
    return (typeof value === "number" && Number.isFinite (value) ? oneDecimal (value) : MINUS + "\u221e") + " " + unit;
}

function routeCaption (row, s, routeSelections)
{
    const outer = ROUTE_ROWS[row].outer;
    const routes = s.routes || {};

    if (routeSelections[row] === outer)
        return ROUTE_ROWS[row].code + " " + (ROUTE_CODES[routes[outer]] || "LR");

    if (routes[row] !== undefined && routes[row] !== "Stereo")
        return String (routes[row]).toUpperCase();

    return null;
}

// The text a layer shows instead of its photograph, or null when the photograph is right.
function dynamicText (id, s, meterSnapshot, routeSelections)
{
    const knob = id.endsWith ("-value") ? id.slice (0, -6) : null;

    if (knob !== null && KNOB_IDS.indexOf (knob) >= 0)
    {
        const value = s.v ? s.v[knob] : undefined;
        return typeof value === "number" && value !== PHOTOGRAPHED_VALUES[knob] ? valueText (knob, value) : null;
    }

    if (Object.prototype.hasOwnProperty.call (READOUTS, id))
    {
        const readout = READOUTS[id];
        const meters = meterSnapshot && meterSnapshot.meters ? meterSnapshot.meters : {};
        const side = meters[readout.side] || {};
        return readoutText (side[readout.key], readout.unit);
    }

    if (id === "preset-select-label")
    {
        const name = s.preset ? s.preset.name : undefined;
        return typeof name === "string" && name !== PHOTOGRAPHED_PRESET ? name : null;
    }

    if (id === "circuit-label")
    {
        const letter = s.circuits ? s.circuits[s.voice] : undefined;
        return typeof letter === "string" && letter !== PHOTOGRAPHED_CIRCUIT ? "CIRCUIT " + letter : null;
    }

    if (id === "body-route-label" || id === "silk-route-label")
        return routeCaption (id.slice (0, 4), s, routeSelections);

    return null;
}

if (typeof module === "object" && module.exports)
{
    module.exports = { MINUS, oneDecimal, valueText, readoutText, dynamicText };
}
