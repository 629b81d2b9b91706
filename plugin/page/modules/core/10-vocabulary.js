// The page's parameter table and vocabularies, the value rule, value texts and the
// normalisation every outside state passes through. Pure.

const params = [
    { id: "input", label: "Input", min: -24, max: 24, unit: "dB", initial: -2, help: "Input trim before the processing chain." },
    { id: "heat", label: "Heat", min: 0, max: 100, unit: "%", initial: 46, help: "Drive into the selected preamp and circuit." },
    { id: "body", label: "Body", min: 0, max: 100, unit: "%", initial: 38, help: "Inner dial. Tube-style thickness. Bond follows this channel routing." },
    { id: "foundation", label: "Foundation", min: 0, max: 100, unit: "%", initial: 42, help: "Outer ring. Low-end saturation." },
    { id: "silk", label: "Silk", min: 0, max: 100, unit: "%", initial: 35, help: "Inner dial. Smooth high-shelf shaping." },
    { id: "halo", label: "Halo", min: 0, max: 100, unit: "%", initial: 28, help: "Outer ring. Upper harmonic lift." },
    { id: "bond", label: "Bond", min: 0, max: 100, unit: "%", initial: 26, help: "Tape-style harmonics that bind the mix. Follows Body routing." },
    { id: "spread", label: "Spread", min: 0, max: 100, unit: "%", initial: 55, help: "Side-channel harmonics in the selected midrange band." },
    { id: "blend", label: "Blend", min: 0, max: 100, unit: "%", initial: 85, help: "Balance between dry input and the trimmed, processed signal." },
    { id: "trim", label: "Trim", min: -24, max: 24, unit: "dB", initial: -1.5, help: "Processed output gain before the dry/wet blend." }
];

const paramById = new Map (params.map (function (p) { return [p.id, p]; }));

const chainLabels = { body: "Body", bond: "Bond", foundation: "Foundation", spread: "Spread", halo: "Halo", silk: "Silk", preamp: "Preamp" };
const stageIds = Object.keys (chainLabels);
const voices = ["Ember", "Alloy", "Prism"];
const circuitLetters = ["A", "B", "C", "D"];
const bands = ["Low mid", "High mid"];
const qualities = ["1×", "2×", "4×", "8×"];
const routeOptions = {
    body: ["Stereo", "Mid", "Side"],
    foundation: ["Stereo", "Mid"],
    silk: ["Stereo", "Mid", "Side"],
    halo: ["Stereo", "Mid", "Side"]
};
const switchKeys = ["gainmatch", "bypass", "shelf", "latency", "smooth", "linear"];

function isPlainObject (value)
{
    return value !== null && typeof value === "object" && ! Array.isArray (value);
}

function hasOwn (object, key)
{
    return Object.prototype.hasOwnProperty.call (object, key);
}

function isFiniteNumber (value)
{
    return typeof value === "number" && Number.isFinite (value);
}

// Clamp to the parameter's range, then round to a tenth with halves going up; never -0.
function bounded (id, value)
{
    const p = paramById.get (id);
    const clamped = Math.min (p.max, Math.max (p.min, value));
    return Math.round (clamped * 10) / 10 + 0;
}

function format (id, value)
{
    const p = paramById.get (id);
    const v = bounded (id, value);

    if (p.unit === "dB")
        return (v > 0 ? "+" : "") + v.toFixed (1) + " dB";

    return v.toFixed (1) + "%";
}

function openingState ()
{
    const v = {};
    params.forEach (function (p) { v[p.id] = p.initial; });

    return {
        v: v,
        voice: "Ember",
        circuits: { Ember: "A", Alloy: "A", Prism: "A" },
        routes: { body: "Stereo", foundation: "Stereo", silk: "Stereo", halo: "Stereo" },
        band: "High mid",
        gainmatch: true,
        bypass: false,
        shelf: true,
        chain: stageIds.slice(),
        off: [],
        quality: "4×",
        latency: false,
        smooth: false,
        linear: false
    };
}

function sameValue (a, b)
{
    if (a === b)
        return true;

    if (Array.isArray (a) || Array.isArray (b))
        return Array.isArray (a) && Array.isArray (b) && a.length === b.length
                && a.every (function (item, i) { return sameValue (item, b[i]); });

    if (! isPlainObject (a) || ! isPlainObject (b))
        return false;

    const keysA = Object.keys (a).filter (function (k) { return a[k] !== undefined; });
    const keysB = Object.keys (b).filter (function (k) { return b[k] !== undefined; });

    return keysA.length === keysB.length && keysA.every (function (k) { return hasOwn (b, k) && sameValue (a[k], b[k]); });
}

function deepCopy (value)
{
    if (Array.isArray (value))
        return value.map (deepCopy);

    if (isPlainObject (value))
    {
        const copy = {};
        Object.keys (value).forEach (function (k) { copy[k] = deepCopy (value[k]); });
        return copy;
    }

    return value;
}

function pick (value, allowed, fallback)
{
    return allowed.indexOf (value) >= 0 ? value : fallback;
}

function normalizedAdda (input)
{
    if (! isPlainObject (input))
        return undefined;

    const adda = {};

    Object.keys (input).forEach (function (key)
    {
        const prefixed = key.indexOf ("adda") === 0 || key.indexOf ("slam_") === 0;

        if (prefixed && key !== "adda_bits" && key !== "adda_dither" && isFiniteNumber (input[key]))
            adda[key] = input[key];
    });

    return Object.keys (adda).length > 0 ? adda : undefined;
}

function isFullChain (chain)
{
    return Array.isArray (chain) && chain.length === stageIds.length
            && chain.every (function (id, i) { return stageIds.indexOf (id) >= 0 && chain.indexOf (id) === i; });
}

// Starts from the opening state and takes each field of the input only when it is valid.
function normalized (input)
{
    const state = openingState();

    if (! isPlainObject (input))
        return state;

    if (isPlainObject (input.v))
    {
        params.forEach (function (p)
        {
            if (hasOwn (input.v, p.id) && isFiniteNumber (input.v[p.id]))
                state.v[p.id] = bounded (p.id, input.v[p.id]);
        });
    }

    state.voice = pick (input.voice, voices, state.voice);

    if (isPlainObject (input.circuits))
        voices.forEach (function (voice) { state.circuits[voice] = pick (input.circuits[voice], circuitLetters, "A"); });

    if (isPlainObject (input.routes))
        Object.keys (routeOptions).forEach (function (key) { state.routes[key] = pick (input.routes[key], routeOptions[key], "Stereo"); });

    state.band = pick (input.band, bands, state.band);

    switchKeys.forEach (function (key)
    {
        if (typeof input[key] === "boolean")
            state[key] = input[key];
    });

    if (isFullChain (input.chain))
        state.chain = input.chain.slice();

    if (Array.isArray (input.off))
        state.off = stageIds.filter (function (id) { return input.off.indexOf (id) >= 0; });

    state.quality = pick (input.quality, qualities, state.quality);

    const adda = normalizedAdda (input.adda);

    if (adda)
        state.adda = adda;

    return state;
}

// Reads a stored text as an object of presets; anything but a plain object counts as empty.
function parseObjectText (text)
{
    try
    {
        const parsed = JSON.parse (text);
        return isPlainObject (parsed) ? parsed : {};
    }
    catch (error)
    {
        return {};
    }
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        params, paramById, chainLabels, stageIds, voices, circuitLetters, bands, qualities, routeOptions, switchKeys,
        isPlainObject, hasOwn, bounded, format, openingState, sameValue, deepCopy, normalized, parseObjectText
    };
}
