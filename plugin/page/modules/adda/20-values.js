// The AD/DA screen's values: how each reads, how restored and sent values are snapped, the
// meter payload it takes and the gain-reduction needle's angle. Pure.

const ADDA_MINUS = "\u2212";
const DEFAULT_RATE_HZ = 48000;
const DEFAULT_FACTOR = 1;
const LIMITER_GR_SHOWN_ABOVE_DB = 0.05;

// Rounds halves away from zero, to the given number of decimals.
function roundAway (value, decimals)
{
    const scale = Math.pow (10, decimals);
    return Math.sign (value) * Math.round (Math.abs (value) * scale) / scale;
}

// The value with the given decimals, a typographic minus and never a minus zero.
function fixedText (value, decimals)
{
    const rounded = roundAway (value, decimals);
    return (rounded < 0 ? ADDA_MINUS : "") + Math.abs (rounded).toFixed (decimals);
}

function isFiniteNumber (value)
{
    return typeof value === "number" && Number.isFinite (value);
}

function choiceCount (param)
{
    return param.choices.length;
}

function clampIndex (param, index)
{
    return Math.min (choiceCount (param) - 1, Math.max (0, index));
}

const valueTexts = {
    signedDb: function (v) { return (roundAway (v, 1) > 0 ? "+" : "") + fixedText (v, 1) + " dB"; },
    percent: function (v) { return fixedText (v, 1) + "%"; },
    twoDecimals: function (v) { return fixedText (v, 2); },
    hertz: function (v) { return fixedText (v, 0) + " Hz"; },
    dbtp: function (v) { return fixedText (v, 1) + " dBTP"; },
    plusDb: function (v) { return "+" + fixedText (v, 1) + " dB"; }
};

// A value as the screen writes it (the parameter table's value text).
function addaValueText (param, value)
{
    if (param.kind === "S")
        return String (value);

    if (param.kind === "C")
    {
        const index = clampIndex (param, Math.round (value));

        if (param.texts)
            return param.texts[index];

        const entry = param.choices[index];
        return (param.text === "threshold" && entry !== "OUT" ? entry + " dBu" : entry).replace (/-/g, ADDA_MINUS);
    }

    return valueTexts[param.text] (value);
}

// Dials and glow: 0..1.
function addaNormalised (param, value)
{
    if (param.kind === "S")
        return value ? 1 : 0;

    const v = param.kind === "C" ? value / (choiceCount (param) - 1) : (value - param.min) / (param.max - param.min);
    return Number.isFinite (v) ? Math.min (1, Math.max (0, v)) : 0;
}

// How far the value moves over the whole control: the number of steps of a choice, else max − min.
function addaSpan (param)
{
    return param.kind === "C" ? choiceCount (param) - 1 : param.max - param.min;
}

// A value the processor reports, as the screen keeps it; undefined when it is not a finite number.
function restoredValue (param, value)
{
    if (! isFiniteNumber (value))
        return undefined;

    if (param.kind === "S")
        return value > 0.5 ? 1 : 0;

    if (param.kind === "C")
        return clampIndex (param, Math.round (value));

    return value;
}

// A value the screen is about to send, on its parameter's grid and within its range.
function snappedValue (param, value)
{
    if (param.kind === "S")
        return value ? 1 : 0;

    if (param.kind === "C")
        return clampIndex (param, Math.round (Number (value) || 0));

    const perUnit = Math.round (1 / param.step);
    const snapped = Math.round (Number (value) * perUnit) / perUnit;
    return Math.min (param.max, Math.max (param.min, Number.isFinite (snapped) ? snapped : param.min));
}

// Gain reduction in dB -> the needle's degrees from straight up, clockwise positive.
function grAngleDegrees (table, gr)
{
    const g = Math.min (table[0][0], Math.max (table[table.length - 1][0], isFiniteNumber (gr) ? gr : 0));

    for (let i = 0; i + 1 < table.length; ++i)
    {
        const a = table[i], b = table[i + 1];

        if (a[0] >= g && g >= b[0])
            return a[0] === b[0] ? a[1] : a[1] + (b[1] - a[1]) * (a[0] - g) / (a[0] - b[0]);
    }

    return table[table.length - 1][1];
}

function numberOr (value, fallback)
{
    return isFiniteNumber (value) ? value : fallback;
}

// The meter state after one payload: needle targets, limiter gain reduction, latency, rate and
// oversampling factor. A field that is missing or no number reads 0 (the rate 48 kHz, the
// factor 1), so nothing divides by zero.
function takeMeters (payload)
{
    const m = payload !== null && typeof payload === "object" ? payload : {};
    return {
        elop: numberOr (m.elopNeedle, numberOr (m.elop, 0)),
        fet: numberOr (m.fetNeedle, numberOr (m.fet, 0)),
        ceil: numberOr (m.ceiling, 0),
        latency: numberOr (m.latency, 0),
        rate: numberOr (m.rate, 0) || DEFAULT_RATE_HZ,
        factor: numberOr (m.factor, 0) || DEFAULT_FACTOR
    };
}

// "176 kHz INTERNAL · 2.27 ms"; latency in samples at the base rate.
function converterStatusText (meters)
{
    const khz = roundAway (meters.rate * meters.factor / 1000, 0);
    const ms = meters.latency / Math.max (1, meters.rate) * 1000;
    return khz + " kHz INTERNAL \u00b7 " + fixedText (ms, 2) + " ms";
}

function limiterGrText (ceil)
{
    return ceil > LIMITER_GR_SHOWN_ABOVE_DB ? ADDA_MINUS + fixedText (ceil, 1) + " dB" : "0.0 dB";
}

function oversamplingText (factor, bits)
{
    return factor + "\u00d7 \u00b7 " + (bits === 2 ? "32-bit float" : (bits === 1 ? "24-bit" : "16-bit"));
}

// Whether each flow-strip tile is lit, by its name.
function tileLit (name, values)
{
    switch (name)
    {
        case "STEREO": return values.adda_width_on === 1 || values.adda_mono_on === 1;
        case "COLOUR": return values.adda_capture === 1;
        case "SOFT SAT": return values.adda_sat > 0;
        case "SLAM!": return values.slam_on === 1;
        case "WORD": return values.adda_bits < 2;
        default: return true;
    }
}

function keyIsOn (key, values)
{
    return key.value === null ? values[key.id] === 1 : values[key.id] === key.value;
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        roundAway, addaValueText, addaNormalised, addaSpan, restoredValue, snappedValue, grAngleDegrees, takeMeters,
        converterStatusText, limiterGrText, oversamplingText, tileLit, keyIsOn
    };
}
