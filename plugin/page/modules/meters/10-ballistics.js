// LED bar ballistics and the readouts of the meter intake. Pure: time comes in as seconds.

// Digital peak programme meter return: 20 dB in 1.7 s.
const FALL_DB_PER_SECOND = 20 / 1.7;
const LONGEST_STEP_SECONDS = 0.25;
const DARK_BELOW_DB = -90;
const sides = ["input", "output"];

function reading (value)
{
    return typeof value === "number" && Number.isFinite (value) ? value : -Infinity;
}

// A readout with one decimal as the faceplate writes it (halves away from zero, no minus zero),
// so that the faceplate is notified exactly when a text it shows changes.
function readoutText (value)
{
    if (! Number.isFinite (value))
        return "-";

    const tenths = Math.round (Math.abs (value) * 10);
    return (value < 0 && tenths > 0 ? "-" : "") + (tenths / 10).toFixed (1);
}

// The next bar of one side: instant rise, a fall limited by the return rate, dark below -90 dB.
function nextBar (previous, fresh, seconds)
{
    const bar = Number.isFinite (previous) ? Math.max (fresh, previous - FALL_DB_PER_SECOND * seconds) : fresh;
    return bar < DARK_BELOW_DB ? -Infinity : bar;
}

function createMeterIntake (startSeconds)
{
    const meters = {};
    let lastSeconds = startSeconds;
    let key = null;

    sides.forEach (function (side) { meters[side] = { level: -Infinity, truePeak: -Infinity, lufs: -Infinity }; });

    // Moves the bars on to nowSeconds with each side's fresh reading (minus infinity for none)
    // and takes each side's hold and loudness; returns the bars for the LED columns, whether a
    // readout changed, and whether the bars still fall with nothing fresh to hold them (no
    // reading, and a bar still shows): only then would the same again change anything.
    function step (readings, nowSeconds)
    {
        const seconds = Math.min (LONGEST_STEP_SECONDS, Math.max (0, nowSeconds - lastSeconds));
        const bars = {};
        let fresh = false, showing = false;
        lastSeconds = nowSeconds;

        sides.forEach (function (side)
        {
            const r = readings[side];
            const bar = nextBar (meters[side].level, r.fresh, seconds);

            meters[side] = { level: bar, truePeak: r.truePeak, lufs: r.lufs };
            bars[side] = { bar: bar, hold: r.truePeak };
            fresh = fresh || Number.isFinite (r.fresh);
            showing = showing || Number.isFinite (bar);
        });

        const nextKey = [meters.input.truePeak, meters.output.truePeak, meters.input.lufs, meters.output.lufs]
                            .map (readoutText).join ("|");
        const changed = nextKey !== key;
        key = nextKey;
        return { bars: bars, changed: changed, falling: showing && ! fresh };
    }

    // Takes one payload.
    function take (payload, nowSeconds)
    {
        const readings = {};

        sides.forEach (function (side)
        {
            const m = payload !== null && typeof payload === "object" && payload[side] !== null && typeof payload[side] === "object"
                          ? payload[side] : {};
            readings[side] = { fresh: Number.isFinite (reading (m.bar)) ? m.bar : reading (m.level),
                               truePeak: reading (m.truePeak), lufs: reading (m.lufs) };
        });

        return step (readings, nowSeconds);
    }

    // The bars moved on with nothing fresh, the holds and loudness kept: what a payload with no
    // reading, again the same as the last, would do (a hold cleared since stays cleared).
    function fall (nowSeconds)
    {
        const readings = {};
        sides.forEach (function (side) { readings[side] = { fresh: -Infinity, truePeak: meters[side].truePeak, lufs: meters[side].lufs }; });
        return step (readings, nowSeconds);
    }

    function clearHolds (which)
    {
        if (which !== "output")
            meters.input.truePeak = -Infinity;

        if (which !== "input")
            meters.output.truePeak = -Infinity;

        key = null;
    }

    function snapshot ()
    {
        const copy = {};
        sides.forEach (function (side) { copy[side] = Object.assign ({}, meters[side]); });
        return { status: "playing", name: "TORVEL", duration: 0, position: 0, error: "", meters: copy };
    }

    return { take: take, fall: fall, clearHolds: clearHolds, snapshot: snapshot };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { FALL_DB_PER_SECOND, nextBar, createMeterIntake };
}
