// The arithmetic of the overlay's motion: easing, the knobs' critically damped spring and the
// exponential approach of hover light and veil. Pure: times in seconds unless named _MS.

const SPRING_OMEGA_GRABBED = 60;
const SPRING_OMEGA_INTRO = 7.5;
const SPRING_OMEGA = 24;
const SPRING_SUBSTEPS = 4;
const SNAP_POSITION_OF_SPAN = 2e-4;
const SNAP_VELOCITY_OF_SPAN = 2e-3;
const SHORTEST_FRAME_SECONDS = 0.001;
const LONGEST_FRAME_SECONDS = 0.05;

function clamp (value, low, high)
{
    return Math.min (high, Math.max (low, value));
}

// Fast start, gentle landing: 1 - (1 - t)^3 over t clamped to 0..1.
function easeOut (t)
{
    const rest = 1 - clamp (t, 0, 1);
    return 1 - rest * rest * rest;
}

function frameSeconds (elapsedMs)
{
    return clamp (elapsedMs / 1000, SHORTEST_FRAME_SECONDS, LONGEST_FRAME_SECONDS);
}

// One frame of a critically damped spring pulling x towards target, in equal sub-steps of
// semi-implicit Euler; lands exactly on the target once close and slow enough for the span.
// Returns the new {x, v}.
function springStep (x, v, target, omega, seconds, span)
{
    const h = seconds / SPRING_SUBSTEPS;

    for (let i = 0; i < SPRING_SUBSTEPS; ++i)
    {
        const acceleration = omega * omega * (target - x) - 2 * omega * v;
        v += acceleration * h;
        x += v * h;
    }

    if (Math.abs (target - x) < SNAP_POSITION_OF_SPAN * span && Math.abs (v) < SNAP_VELOCITY_OF_SPAN * span)
        return { x: target, v: 0 };

    return { x: x, v: v };
}

// A knob value as the fraction of its dial's sweep, 0..1.
function dialFraction (dial, value)
{
    const v = (value - dial.min) / (dial.max - dial.min);
    return Number.isFinite (v) ? clamp (v, 0, 1) : 0;
}

// value moved towards goal with time constant tau, landing on it within snap.
function approach (value, goal, seconds, tau, snap)
{
    const next = value + (goal - value) * (1 - Math.exp (-seconds / tau));
    return Math.abs (goal - next) < snap ? goal : next;
}

if (typeof module === "object" && module.exports)
{
    module.exports = {
        SPRING_OMEGA_GRABBED, SPRING_OMEGA_INTRO, SPRING_OMEGA,
        clamp, easeOut, frameSeconds, springStep, approach, dialFraction
    };
}
