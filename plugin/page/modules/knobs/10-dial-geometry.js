// Where a value sits on a knob's dial: the normalised value, the angle on the sweep and points
// on the dial's axis-aligned ellipse. Angles grow clockwise on screen from the positive x axis.
// Pure.

const RADIANS_PER_DEGREE = Math.PI / 180;

// The dial's knob value mapped onto 0..1; anything that is not a number counts as the minimum.
function normalisedValue (dial, value)
{
    const v = (value - dial.min) / (dial.max - dial.min);
    return Number.isFinite (v) ? Math.min (1, Math.max (0, v)) : 0;
}

function dialRadians (dial, v)
{
    return (dial.startDegrees + dial.sweepDegrees * v) * RADIANS_PER_DEGREE;
}

// The point at distance r along x (scaled by ry / rx along y) at the given angle.
function dialPoint (dial, r, radians)
{
    const squash = dial.trackRadii[1] / dial.trackRadii[0];
    return [dial.center[0] + r * Math.cos (radians), dial.center[1] + r * squash * Math.sin (radians)];
}

if (typeof module === "object" && module.exports)
{
    module.exports = { RADIANS_PER_DEGREE, normalisedValue, dialRadians, dialPoint };
}
