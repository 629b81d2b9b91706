// The faceplate knobs' motion: where each knob is drawn (`shown`) while it glides to its value,
// the power-on sweep that raises every knob from its minimum, and the light state the pointer
// gives a knob (hover, grab, activity, trail). Pure: the clock comes in as milliseconds and
// reduced motion as a flag.

const INTRO_FIRST_DELAY_MS = 180;
const INTRO_STAGGER_MS = 70;
const INTRO_LENGTH_MS = 2200;
const TRAIL_MS = 160;
const HOVER_TAU_SECONDS = 0.09;
const HOVER_SNAP = 0.003;
const ACTIVITY_TAU_GRABBED_SECONDS = 1.2;
const ACTIVITY_TAU_SECONDS = 0.42;
const ACTIVITY_FLOOR = 0.004;
const ACTIVITY_PER_SWEEP_PER_SECOND = 1.6;

function isValue (value)
{
    return typeof value === "number" && Number.isFinite (value);
}

// dials: knob id -> dial record, in the order the knobs are numbered for the power-on sweep.
function createKnobMotion (dials)
{
    const knobs = Object.keys (dials).map (function (id, index)
    {
        return {
            id: id, index: index, dial: dials[id], span: dials[id].max - dials[id].min,
            shown: null, vel: 0, hover: 0, hoverTo: 0, grab: false, act: 0, delay: 0, trail: []
        };
    });
    const byId = {};
    knobs.forEach (function (knob) { byId[knob.id] = knob; });

    let introAt = null;
    let intro = false;
    let target = null;
    let lastView = null;
    let revision = 0;
    let viewRevision = -1;

    function targetOf (knob)
    {
        return target !== null && target.v ? target.v[knob.id] : undefined;
    }

    // The state to draw knobs from: a copy of state whose v holds every knob where it is drawn,
    // the very same object again while nothing moved. Also says whether a knob is off its value.
    function view (state, nowMs, reducedMotion)
    {
        let startsIntro = false;
        let behind = false;

        knobs.forEach (function (knob)
        {
            const t = state && state.v ? state.v[knob.id] : undefined;

            if (! isValue (t))
                return;

            if (knob.shown === null)
            {
                knob.shown = t;
                revision += 1;

                if (! reducedMotion && introAt === null)
                {
                    knob.shown = knob.dial.min;
                    knob.delay = nowMs + INTRO_FIRST_DELAY_MS + INTRO_STAGGER_MS * knob.index;
                    startsIntro = true;
                }
            }
            else if (reducedMotion && knob.shown !== t)
            {
                knob.shown = t;
                knob.vel = 0;
                revision += 1;
            }

            behind = behind || knob.shown !== t;
        });

        if (startsIntro)
        {
            introAt = nowMs;
            intro = true;
        }

        if (state !== target || revision !== viewRevision || lastView === null)
        {
            target = state;
            viewRevision = revision;
            const values = Object.assign ({}, state && state.v);
            knobs.forEach (function (knob) { if (knob.shown !== null && isValue (values[knob.id])) values[knob.id] = knob.shown; });
            lastView = Object.assign ({}, state, { v: values });
        }

        return { view: lastView, behind: behind };
    }

    // One frame: every knob stepped towards its value, light eased. Returns whether a knob moved
    // (the faceplate redraws) and whether anything is still alive (the loop goes on).
    function step (seconds, nowMs, reducedMotion)
    {
        let moved = false;
        let alive = false;

        knobs.forEach (function (knob)
        {
            const t = targetOf (knob);

            if (knob.shown !== null && isValue (t))
            {
                if (reducedMotion)
                {
                    moved = moved || knob.shown !== t;
                    knob.shown = t;
                    knob.vel = 0;
                }
                else if (nowMs < knob.delay)
                {
                    alive = true;
                }
                else if (knob.shown !== t || knob.vel !== 0)
                {
                    const omega = knob.grab ? SPRING_OMEGA_GRABBED : (intro ? SPRING_OMEGA_INTRO : SPRING_OMEGA);
                    const previous = knob.shown;
                    const next = springStep (knob.shown, knob.vel, t, omega, seconds, knob.span);
                    knob.shown = next.x;
                    knob.vel = next.v;
                    moved = moved || knob.shown !== previous;
                    alive = alive || knob.shown !== t || knob.vel !== 0;

                    const speed = Math.abs (knob.shown - previous) / Math.max (0.001, seconds) / knob.span;
                    knob.act = Math.min (1, Math.max (knob.act, speed * ACTIVITY_PER_SWEEP_PER_SECOND));
                    knob.trail.push ({ n: dialFraction (knob.dial, knob.shown), at: nowMs });
                }
            }

            knob.hover = approach (knob.hover, knob.hoverTo, seconds, HOVER_TAU_SECONDS, HOVER_SNAP);
            knob.act *= Math.exp (-seconds / (knob.grab ? ACTIVITY_TAU_GRABBED_SECONDS : ACTIVITY_TAU_SECONDS));

            if (knob.act < ACTIVITY_FLOOR)
                knob.act = 0;

            while (knob.trail.length > 0 && nowMs - knob.trail[0].at > TRAIL_MS)
                knob.trail.shift();

            alive = alive || knob.hover !== knob.hoverTo || knob.act > 0 || knob.grab || knob.trail.length > 0;
        });

        if (intro && nowMs - introAt >= INTRO_LENGTH_MS)
            intro = false;

        if (moved)
            revision += 1;

        return { moved: moved, alive: alive || intro };
    }

    function setHover (id, on)
    {
        if (byId[id])
            byId[id].hoverTo = on ? 1 : 0;
    }

    function grab (id)
    {
        if (byId[id])
        {
            byId[id].grab = true;
            byId[id].act = 1;
        }
    }

    // Lets every knob go; says whether one was grabbed.
    function releaseAll ()
    {
        const grabbed = knobs.some (function (knob) { return knob.grab; });
        knobs.forEach (function (knob) { knob.grab = false; });
        return grabbed;
    }

    return {
        knobs: knobs,
        byId: byId,
        view: view,
        step: step,
        setHover: setHover,
        grab: grab,
        releaseAll: releaseAll,
        get introAt () { return introAt; },
        get intro () { return intro; }
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { INTRO_LENGTH_MS, createKnobMotion };
}
