// The vector needle of a dial: a shadow stroke, then a metal stroke whose gradient runs across
// the needle.

const needleMetals = {
    metal: ["#866a4f", "#e6cba1", "#fff2d4", "#e7d1af", "#806c56"],
    ruby: ["#71313b", "#e78987", "#ffcfb6", "#d26870", "#642634"]
};

const needleStops = [0, 0.25, 0.48, 0.75, 1];

function strokeNeedleLine (context, p, q)
{
    context.beginPath();
    context.moveTo (p[0], p[1]);
    context.lineTo (q[0], q[1]);
    context.stroke();
}

// v: the normalised value, 0..1; ruby: the red needle of the outer rings.
function strokeNeedle (context, dial, v, ruby)
{
    const w = dial.needleWidth;
    const radians = dialRadians (dial, v);
    const p = dialPoint (dial, dial.needleRadii[0], radians);
    const q = dialPoint (dial, dial.needleRadii[1], radians);
    const length = Math.hypot (q[0] - p[0], q[1] - p[1]) || 1;
    const n = [-(q[1] - p[1]) / length, (q[0] - p[0]) / length];

    context.lineCap = "round";

    context.save();
    context.shadowColor = "rgba(0,0,0,.94)";
    context.shadowBlur = 0.48 * w;
    context.shadowOffsetX = 0.27 * w;
    context.shadowOffsetY = 0.32 * w;
    context.lineWidth = w + Math.max (0.65, 0.15 * w);
    context.strokeStyle = "#28201b";
    strokeNeedleLine (context, p, q);
    context.restore();

    const metal = context.createLinearGradient (p[0] - n[0] * w / 2, p[1] - n[1] * w / 2, p[0] + n[0] * w / 2, p[1] + n[1] * w / 2);
    const colours = ruby ? needleMetals.ruby : needleMetals.metal;
    needleStops.forEach (function (stop, i) { metal.addColorStop (stop, colours[i]); });
    context.lineWidth = w;
    context.strokeStyle = metal;
    strokeNeedleLine (context, p, q);
}

if (typeof module === "object" && module.exports)
{
    module.exports = { needleMetals, strokeNeedle };
}
