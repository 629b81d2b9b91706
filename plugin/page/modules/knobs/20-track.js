// The lit track of a dial: the dark groove over the whole sweep, the lit arc from the start to
// the value, the machined cuts and, on the large dials, the major graduations.

const trackPalettes = {
    amber: { deep: "#e98222", base: "#ffc05a", hot: "#fff2aa", groove: "#393328" },
    ruby: { deep: "#e93959", base: "#ff5572", hot: "#ffd2c2", groove: "#38252a" }
};

const GRADUATION_MIN_RADIUS = 54;
const GRADUATIONS = 6;

function strokeDialArc (context, dial, fromRadians, toRadians, width, colour)
{
    context.beginPath();
    context.ellipse (dial.center[0], dial.center[1], dial.trackRadii[0], dial.trackRadii[1], 0, fromRadians, toRadians);
    context.lineWidth = width;
    context.strokeStyle = colour;
    context.stroke();
}

// Straight strokes across the track at fractions of the sweep, all in one path.
function strokeDialRadials (context, dial, fractions, innerRadius, outerRadius, width, colour)
{
    context.beginPath();

    fractions.forEach (function (fraction)
    {
        const radians = dialRadians (dial, fraction);
        const inner = dialPoint (dial, innerRadius, radians);
        const outer = dialPoint (dial, outerRadius, radians);
        context.moveTo (inner[0], inner[1]);
        context.lineTo (outer[0], outer[1]);
    });

    context.lineWidth = width;
    context.strokeStyle = colour;
    context.stroke();
}

function evenFractions (count, first, last)
{
    const fractions = [];

    for (let i = first; i <= last; ++i)
        fractions.push (i / count);

    return fractions;
}

// v: the normalised value, 0..1; options.graduations false leaves the major graduations out.
function strokeTrack (context, dial, v, options)
{
    const palette = trackPalettes[dial.color] || trackPalettes.amber;
    const w = dial.trackWidth;
    const rx = dial.trackRadii[0];
    const start = dialRadians (dial, 0);
    const end = dialRadians (dial, 1);

    context.lineCap = "butt";
    context.lineJoin = "round";
    strokeDialArc (context, dial, start, end, w + 1.7, "rgba(3,4,5,.93)");
    strokeDialArc (context, dial, start, end, w + 0.3, "#443b32");
    strokeDialArc (context, dial, start, end, Math.max (1, w - 0.55), palette.groove);

    if (v > 0)
    {
        const head = dialRadians (dial, v);
        context.save();
        context.shadowColor = palette.deep;
        context.shadowBlur = Math.min (9, 1.15 * w);
        strokeDialArc (context, dial, start, head, w, palette.deep);
        context.restore();
        strokeDialArc (context, dial, start, head, 0.84 * w, palette.base);
        strokeDialArc (context, dial, start, head, Math.max (0.6, 0.34 * w), palette.hot);
    }

    if (dial.divisions > 0)
    {
        strokeDialRadials (context, dial, evenFractions (dial.divisions, 1, dial.divisions - 1),
                           rx - 0.48 * w, rx + 0.48 * w, Math.max (0.56, Math.min (1.18, 0.17 * w)),
                           v > 0 ? "rgba(29,17,12,.46)" : "rgba(13,12,12,.65)");

        if (rx > GRADUATION_MIN_RADIUS && ! (options && options.graduations === false))
            strokeDialRadials (context, dial, evenFractions (GRADUATIONS, 0, GRADUATIONS),
                               rx + 0.58 * w + 1.3, rx + 0.58 * w + 3.0, 0.85, "rgba(204,179,147,.62)");
    }
}

if (typeof module === "object" && module.exports)
{
    module.exports = { trackPalettes, strokeTrack };
}
