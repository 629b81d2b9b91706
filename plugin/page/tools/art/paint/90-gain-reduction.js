// The AD/DA screen's gain-reduction meter: a backlit smoked face whose scale marks sit at the
// page's own angle table around the needle's pivot, and the needle itself. The page crops the
// face to its window and writes the meter's title at the face point it names, so the right of
// the face stays clear for it.

const GR_SCALE_RADIUS = 300;
const GR_MAJOR_MARKS = [20, 15, 10, 6, 3, 1, 0];
const GR_MINOR_MARKS = [18, 16, 14, 12, 8, 5, 4, 2, 0.5];
const GR_RED_FROM_DB = 10;
const GR_INK = "#ecdfc4";
const GR_RED = "#d8343c";

// The face-picture point at a distance from the pivot, for a gain reduction in dB.
function grPoint (radius, db)
{
    const a = grAngleDegrees (drosk.angles, db) * Math.PI / 180;
    return [drosk.pivot[0] + radius * Math.sin (a), drosk.pivot[1] - radius * Math.cos (a)];
}

// Canvas angle (from +x, clockwise) of a gain reduction.
function grCanvasRadians (db)
{
    return (grAngleDegrees (drosk.angles, db) - 90) * Math.PI / 180;
}

function grFaceCanvas ()
{
    const w = drosk.faceWidth, h = drosk.faceHeight;
    const canvas = makeCanvas (w, h);
    const context = canvas.getContext ("2d");
    const random = seededRandom (hashText ("drosk-gr-face"));
    const px = drosk.pivot[0], py = drosk.pivot[1];

    // Smoked glass over a warm lamp: dark at the rim, amber where the lamps behind it sit.
    context.fillStyle = "#0c0a08";
    context.fillRect (0, 0, w, h);
    context.fillStyle = radialGradient (context, px, py + 60, 20, px, py + 60, 720, [
        [0, "rgba(168,110,52,.62)"], [0.45, "rgba(112,70,32,.38)"], [1, "rgba(20,14,10,0)"]]);
    context.fillRect (0, 0, w, h);

    const grain = context.getImageData (0, 0, w, h);

    for (let i = 0; i < grain.data.length; i += 4)
    {
        const n = (random() - 0.5) * 7;
        grain.data[i] = clampByte (grain.data[i] + n);
        grain.data[i + 1] = clampByte (grain.data[i + 1] + n * 0.9);
        grain.data[i + 2] = clampByte (grain.data[i + 2] + n * 0.75);
    }

    context.putImageData (grain, 0, 0);

    // The red zone of heavy reduction, a band just outside the arc.
    context.lineCap = "butt";
    context.beginPath();
    context.arc (px, py, GR_SCALE_RADIUS + 14, grCanvasRadians (20), grCanvasRadians (GR_RED_FROM_DB));
    context.lineWidth = 16;
    context.strokeStyle = GR_RED;
    context.stroke();

    // The scale arc and its marks, printed in ivory with a faint glow of the backlight.
    context.save();
    context.shadowColor = "rgba(255,196,120,.35)";
    context.shadowBlur = 6;
    context.beginPath();
    context.arc (px, py, GR_SCALE_RADIUS, grCanvasRadians (20), grCanvasRadians (0));
    context.lineWidth = 5;
    context.strokeStyle = GR_INK;
    context.stroke();

    const mark = function (db, length, width, colour)
    {
        const inner = grPoint (GR_SCALE_RADIUS - 2, db);
        const outer = grPoint (GR_SCALE_RADIUS + length, db);
        context.beginPath();
        context.moveTo (inner[0], inner[1]);
        context.lineTo (outer[0], outer[1]);
        context.lineWidth = width;
        context.strokeStyle = colour;
        context.stroke();
    };

    GR_MINOR_MARKS.forEach (function (db) { mark (db, 20, 4, db >= GR_RED_FROM_DB ? "#f2b7a8" : GR_INK); });
    GR_MAJOR_MARKS.forEach (function (db) { mark (db, 40, 7, GR_INK); });

    context.font = "700 50px " + WIDE;
    context.textAlign = "center";
    context.textBaseline = "middle";

    GR_MAJOR_MARKS.forEach (function (db)
    {
        const at = grPoint (GR_SCALE_RADIUS + 72, db);
        context.fillStyle = db >= GR_RED_FROM_DB ? "#ff7a6a" : GR_INK;
        context.fillText (String (db), at[0], at[1]);
    });

    context.font = "700 30px " + WIDE;
    context.letterSpacing = "6px";
    context.fillStyle = GR_INK;
    context.fillText ("GAIN REDUCTION", px, py - 120);
    context.font = "700 40px " + WIDE;
    context.letterSpacing = "2px";
    context.fillText ("dB", px, py - 178);
    context.restore();

    context.font = "700 22px " + WIDE;
    context.letterSpacing = "7px";
    context.textAlign = "left";
    context.fillStyle = "rgba(201,163,103,.85)";
    context.fillText ("QUILLON", 96, 410);

    // The needle's well: a dark shelf at the bottom with a brass lip.
    context.beginPath();
    context.ellipse (px, py + 34, 118, 74, 0, Math.PI, 2 * Math.PI);
    context.closePath();
    context.fillStyle = linearGradient (context, 0, py - 40, 0, py + 34, [[0, "#1b1714"], [1, "#050404"]]);
    context.fill();
    context.lineWidth = 3;
    context.strokeStyle = "rgba(201,163,103,.7)";
    context.stroke();

    // The bezel's shadow on the glass and a darker rim all round.
    context.fillStyle = linearGradient (context, 0, 0, 0, 70, [[0, "rgba(0,0,0,.6)"], [1, "rgba(0,0,0,0)"]]);
    context.fillRect (0, 0, w, 70);
    context.fillStyle = radialGradient (context, px, h * 0.55, 300, px, h * 0.55, 760, [[0, "rgba(0,0,0,0)"], [1, "rgba(0,0,0,.55)"]]);
    context.fillRect (0, 0, w, h);
    return canvas;
}

// The needle: pivot at the bottom middle, a warm-red tip on an ivory shaft, and a dark hub.
function grNeedleCanvas ()
{
    const w = drosk.needleWidth, h = drosk.needleHeight;
    const canvas = makeCanvas (w, h);
    const context = canvas.getContext ("2d");
    const cx = w / 2;
    const hubY = h - 26;

    context.beginPath();
    context.moveTo (cx - 3.5, 4);
    context.lineTo (cx + 3.5, 4);
    context.lineTo (cx + 7.5, hubY);
    context.lineTo (cx - 7.5, hubY);
    context.closePath();
    context.fillStyle = linearGradient (context, 0, 0, 0, hubY, [
        [0, "#ff6a48"], [0.26, "#f0452e"], [0.3, "#f6ead4"], [0.85, "#e9dcc3"], [1, "#9d8f78"]]);
    context.fill();
    context.fillStyle = linearGradient (context, cx - 7.5, 0, cx + 7.5, 0, [
        [0, "rgba(255,255,255,.35)"], [0.45, "rgba(255,255,255,0)"], [1, "rgba(0,0,0,.35)"]]);
    context.fill();

    context.beginPath();
    context.arc (cx, hubY, 22, 0, 2 * Math.PI);
    context.fillStyle = radialGradient (context, cx - 7, hubY - 7, 2, cx, hubY, 22, [[0, "#5b5148"], [0.6, "#1c1815"], [1, "#0a0908"]]);
    context.fill();
    context.lineWidth = 2.5;
    context.strokeStyle = "rgba(201,163,103,.9)";
    context.stroke();
    return canvas;
}

window.FaceplateArt.grFacePicture = function ()
{
    const url = grFaceCanvas().toDataURL ("image/jpeg", 0.9);
    return { width: drosk.faceWidth, height: drosk.faceHeight, jpeg: url.slice (url.indexOf (",") + 1) };
};

window.FaceplateArt.grNeedlePixels = function () { return pixelsOf (grNeedleCanvas()); };

// The meter as the page composes it at a given gain reduction, for looking at.
window.FaceplateArt.grPreview = function (db)
{
    const face = grFaceCanvas();
    const context = face.getContext ("2d");
    context.translate (drosk.pivot[0], drosk.pivot[1]);
    context.rotate (grAngleDegrees (drosk.angles, db) * Math.PI / 180);
    context.drawImage (grNeedleCanvas(), -drosk.needleDrawWidth / 2, -drosk.needleDrawLength, drosk.needleDrawWidth, drosk.needleDrawLength);
    return face.toDataURL ("image/png");
};
