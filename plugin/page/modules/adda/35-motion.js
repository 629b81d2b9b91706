// The screen's motion: knobs gliding on a critically damped spring, their hover light and
// activity, and the needles' glide towards the meters. Pure: times come in as seconds.

const OMEGA_GRABBED = 60;
const OMEGA_FREE = 24;
const SPRING_SUBSTEPS = 4;
const REST_POSITION_FRACTION = 2e-4;
const REST_SPEED_FRACTION = 2e-3;
const HOVER_SECONDS = 0.09;
const HOVER_SNAP = 0.003;
const ACT_SECONDS_GRABBED = 1.2;
const ACT_SECONDS_FREE = 0.42;
const ACT_FLOOR = 0.004;
const ACT_GAIN = 1.6;
const NEEDLE_SECONDS = 0.035;
const NEEDLE_LONGEST_STEP_SECONDS = 0.1;
const NEEDLE_SETTLED_DB = 0.01;
const FRAME_MIN_SECONDS = 0.001;
const FRAME_MAX_SECONDS = 0.05;

function frameSeconds (elapsedSeconds)
{
    return Math.min (FRAME_MAX_SECONDS, Math.max (FRAME_MIN_SECONDS, elapsedSeconds));
}

function newKnobMotion (value)
{
    return { shown: value, vel: 0, hover: 0, hoverTo: 0, grab: false, act: 0 };
}

// One frame of a knob towards its target t; returns whether it still moves or glows.
function stepKnob (k, t, dt, span, reducedMotion)
{
    const previous = k.shown;

    if (reducedMotion)
    {
        k.shown = t;
        k.vel = 0;
    }
    else if (k.shown !== t || k.vel !== 0)
    {
        const omega = k.grab ? OMEGA_GRABBED : OMEGA_FREE;
        const h = dt / SPRING_SUBSTEPS;
        let x = k.shown, v = k.vel;

        for (let i = 0; i < SPRING_SUBSTEPS; ++i)
        {
            v += (omega * omega * (t - x) - 2 * omega * v) * h;
            x += v * h;
        }

        if (Math.abs (t - x) < REST_POSITION_FRACTION * span && Math.abs (v) < REST_SPEED_FRACTION * span)
        {
            x = t;
            v = 0;
        }

        k.shown = x;
        k.vel = v;
        k.act = Math.min (1, Math.max (k.act, Math.abs (x - previous) / dt / span * ACT_GAIN));
    }

    k.hover += (k.hoverTo - k.hover) * (1 - Math.exp (-dt / HOVER_SECONDS));

    if (Math.abs (k.hoverTo - k.hover) < HOVER_SNAP)
        k.hover = k.hoverTo;

    k.act *= Math.exp (-dt / (k.grab ? ACT_SECONDS_GRABBED : ACT_SECONDS_FREE));

    if (k.act < ACT_FLOOR)
        k.act = 0;

    return k.shown !== t || k.vel !== 0 || k.hover !== k.hoverTo || k.act > 0 || k.grab;
}

// The knob light's intensity.
function knobLight (k)
{
    return Math.min (1.2, 0.40 * k.hover + (k.grab ? 0.55 : 0) + 0.55 * k.act);
}

// One glide of a shown needle towards its target; dt in seconds since the last glide.
function glideNeedle (shown, target, dt)
{
    return shown + (target - shown) * (1 - Math.exp (-Math.min (NEEDLE_LONGEST_STEP_SECONDS, dt) / NEEDLE_SECONDS));
}

function needleSettled (shown, target)
{
    return Math.abs (target - shown) <= NEEDLE_SETTLED_DB;
}

// 1 − (1 − t)³ over 0..1.
function easeOut (t)
{
    const c = Math.min (1, Math.max (0, t));
    return 1 - Math.pow (1 - c, 3);
}

if (typeof module === "object" && module.exports)
{
    module.exports = { frameSeconds, newKnobMotion, stepKnob, knobLight, glideNeedle, needleSettled, easeOut };
}
