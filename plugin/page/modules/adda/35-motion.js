// The screen's motion: knobs gliding on the faceplate's critically damped spring (the overlay's
// motion arithmetic runs in this module's scope too), their hover light and activity, and the
// needles' glide towards the meters. Pure: times come in as seconds.

const HOVER_SECONDS = 0.09;
const HOVER_SNAP = 0.003;
const ACT_SECONDS_GRABBED = 1.2;
const ACT_SECONDS_FREE = 0.42;
const ACT_FLOOR = 0.004;
const ACT_GAIN = 1.6;
const NEEDLE_SECONDS = 0.035;
const NEEDLE_LONGEST_STEP_SECONDS = 0.1;
const NEEDLE_SETTLED_DB = 0.01;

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
        const next = springStep (k.shown, k.vel, t, k.grab ? SPRING_OMEGA_GRABBED : SPRING_OMEGA, dt, span);
        k.shown = next.x;
        k.vel = next.v;
        k.act = Math.min (1, Math.max (k.act, Math.abs (next.x - previous) / dt / span * ACT_GAIN));
    }

    k.hover = approach (k.hover, k.hoverTo, dt, HOVER_SECONDS, HOVER_SNAP);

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

if (typeof module === "object" && module.exports)
{
    module.exports = { newKnobMotion, stepKnob, knobLight, glideNeedle, needleSettled };
}
