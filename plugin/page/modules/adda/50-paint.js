// The AD/DA screen's drawing primitives: spaced lettering, brass hairlines, three-sliced key
// and display pictures, the matte panels, lamps, keys, knobs from the faceplate's dial
// materials and the gain-reduction meters. Every coordinate is in screen pixels.

const ADDA_FONT_FAMILY = "\"Avenir Next\", \"Futura\", \"Helvetica Neue\", Arial, sans-serif";
const BIG_KEY_CAP = 28;
const SMALL_KEY_CAP = 14;
const DISPLAY_CAP = 18;
const TEXTURE_WIDTH = 640;
const TEXTURE_HEIGHT = 720;
const AMBER_TEXT = "#ffd38c";

function addaCanvas (width, height)
{
    const canvas = document.createElement ("canvas");
    canvas.width = Math.max (1, Math.round (width));
    canvas.height = Math.max (1, Math.round (height));
    return canvas;
}

// options: size (14), weight (600), tracking (0.16), align ("center", "left", "right"), colour
// ("#e9dcc3"), shadow (true for the usual one, false for none, or { colour, blur, y }).
function spacedText (context, text, x, y, options)
{
    const o = options || {};
    const size = o.size === undefined ? 14 : o.size;
    const tracking = o.tracking === undefined ? 0.16 : o.tracking;
    const gap = tracking * size;
    const characters = Array.from (String (text));

    context.save();
    context.font = (o.weight || 600) + " " + size + "px " + ADDA_FONT_FAMILY;
    context.textBaseline = "middle";
    context.textAlign = "left";
    context.fillStyle = o.colour || "#e9dcc3";

    if (o.shadow !== false)
    {
        const shadow = typeof o.shadow === "object" ? o.shadow : { colour: "rgba(0,0,0,.85)", blur: 1.5, y: 1.2 };
        context.shadowColor = shadow.colour;
        context.shadowOffsetY = shadow.y || 0;
        context.shadowBlur = shadow.blur;
    }

    const widths = characters.map (function (c) { return context.measureText (c).width; });
    const total = widths.reduce (function (a, b) { return a + b; }, 0) + gap * Math.max (0, characters.length - 1);
    let at = o.align === "left" ? x : (o.align === "right" ? x - total : x - total / 2);

    characters.forEach (function (c, i)
    {
        context.fillText (c, at, y);
        at += widths[i] + gap;
    });

    context.restore();
}

function label (context, text, x, y, options)
{
    spacedText (context, text, x, y, Object.assign ({ tracking: 0.17, size: 13, colour: "#e6d9bf" }, options));
}

function hairline (context, x1, x2, y, alpha)
{
    const a = alpha === undefined ? 0.9 : alpha;
    const gradient = context.createLinearGradient (x1, 0, x2, 0);
    gradient.addColorStop (0, "rgba(176,138,82,0)");
    gradient.addColorStop (0.18, "rgba(201,163,103," + a + ")");
    gradient.addColorStop (0.82, "rgba(201,163,103," + a + ")");
    gradient.addColorStop (1, "rgba(176,138,82,0)");
    context.fillStyle = gradient;
    context.fillRect (x1, y - 0.6, x2 - x1, 1.2);
}

function verticalRule (context, x, y1, y2)
{
    const gradient = context.createLinearGradient (0, y1, 0, y2);
    gradient.addColorStop (0, "rgba(200,160,100,0)");
    gradient.addColorStop (0.15, "rgba(200,160,100,.75)");
    gradient.addColorStop (0.85, "rgba(200,160,100,.75)");
    gradient.addColorStop (1, "rgba(200,160,100,0)");
    context.fillStyle = gradient;
    context.fillRect (x - 0.6, y1, 1.2, y2 - y1);
}

function pictureSizeOf (picture)
{
    return { width: picture.naturalWidth || picture.width, height: picture.naturalHeight || picture.height };
}

// A key or display picture stretched to any width, its end caps kept.
function threeSlice (context, picture, x, y, w, h, cap)
{
    const size = pictureSizeOf (picture);
    const k = Math.min (cap === undefined ? Math.min (0.3 * size.width, 0.5 * size.height) : cap, size.width / 2);
    const drawnCap = Math.min (w / 2, k * h / size.height);

    context.drawImage (picture, 0, 0, k, size.height, x, y, drawnCap, h);
    context.drawImage (picture, k, 0, size.width - 2 * k, size.height, x + drawnCap, y, w - 2 * drawnCap, h);
    context.drawImage (picture, size.width - k, 0, k, size.height, x + w - drawnCap, y, drawnCap, h);
}

// The matte panel texture: charcoal with a fine smoothed grain, made once.
function makePanelTexture ()
{
    const canvas = addaCanvas (TEXTURE_WIDTH, TEXTURE_HEIGHT);
    const context = canvas.getContext ("2d", { willReadFrequently: true });
    const noise = addaCanvas (20, 22);
    const noiseContext = noise.getContext ("2d");
    const grain = noiseContext.createImageData (20, 22);

    for (let i = 0; i < grain.data.length; i += 4)
    {
        const grey = 24 + 12 * Math.random();
        grain.data[i] = grey;
        grain.data[i + 1] = grey + 0.6;
        grain.data[i + 2] = grey + 1.2;
        grain.data[i + 3] = 70;
    }

    noiseContext.putImageData (grain, 0, 0);
    context.fillStyle = "#1d1e1f";
    context.fillRect (0, 0, TEXTURE_WIDTH, TEXTURE_HEIGHT);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage (noise, 0, 0, TEXTURE_WIDTH, TEXTURE_HEIGHT);

    const image = context.getImageData (0, 0, TEXTURE_WIDTH, TEXTURE_HEIGHT);

    for (let i = 0; i < image.data.length; i += 4)
    {
        const shift = (Math.random() * 2 - 1) * 4.5;
        image.data[i] += shift;
        image.data[i + 1] += shift;
        image.data[i + 2] += shift;
    }

    context.putImageData (image, 0, 0);
    return canvas;
}

// A copy of a key picture lit by the screen's centred backlight.
function litKeyPicture (picture)
{
    const size = pictureSizeOf (picture);
    const canvas = addaCanvas (size.width, size.height);
    const context = canvas.getContext ("2d", { willReadFrequently: true });
    context.drawImage (picture, 0, 0);
    const image = context.getImageData (0, 0, canvas.width, canvas.height);
    litRecipe (image.data, canvas.width, canvas.height, LIT_CENTRED);
    context.putImageData (image, 0, 0);
    return canvas;
}

function roundedPath (context, x, y, w, h, r)
{
    context.beginPath();
    context.roundRect (x, y, w, h, r);
}

// pictures: texture, screws (four), and the font of the screen.
function drawPanel (context, panel, pictures)
{
    const x = panel.x, y = panel.y, w = panel.w, h = panel.h;

    context.save();
    context.shadowColor = "rgba(0,0,0,.8)";
    context.shadowBlur = 14;
    context.shadowOffsetY = 4;
    roundedPath (context, x, y, w, h, 11);
    context.fillStyle = "#1d1e1f";
    context.fill();
    context.restore();

    context.save();
    roundedPath (context, x, y, w, h, 11);
    context.clip();
    context.drawImage (pictures.texture, 0, 0, Math.min (TEXTURE_WIDTH, w), Math.min (TEXTURE_HEIGHT, h), x, y, w, h);
    const shade = context.createLinearGradient (x, y, x + 0.6 * w, y + h);
    shade.addColorStop (0, "rgba(255,255,255,.035)");
    shade.addColorStop (0.5, "rgba(0,0,0,0)");
    shade.addColorStop (1, "rgba(0,0,0,.22)");
    context.fillStyle = shade;
    context.fillRect (x, y, w, h);
    context.restore();

    roundedPath (context, x, y, w, h, 11);
    context.lineWidth = 2;
    context.strokeStyle = "#060707";
    context.stroke();
    roundedPath (context, x + 2, y + 2, w - 4, h - 4, 9);
    context.lineWidth = 1;
    context.strokeStyle = "rgba(222,200,160,.07)";
    context.stroke();

    [[x + 21, y + 19], [x + w - 43, y + 19], [x + 21, y + h - 41], [x + w - 43, y + h - 41]].forEach (function (at)
    {
        const screw = pictures.screws[(at[0] + at[1]) % 4];

        if (screw)
            context.drawImage (screw, at[0], at[1], 22, 22);
    });

    context.save();
    context.font = "600 25px " + ADDA_FONT_FAMILY;
    const titleWidth = Array.from (panel.title).reduce (function (sum, c) { return sum + context.measureText (c).width; }, 0)
                       + 0.24 * 25 * (Array.from (panel.title).length - 1);
    context.restore();
    spacedText (context, panel.title, x + w / 2, y + 34, { size: 25, tracking: 0.24, colour: "#ece0c8" });
    hairline (context, x + 60, x + w / 2 - titleWidth / 2 - 22, y + 34);
    hairline (context, x + w / 2 + titleWidth / 2 + 22, x + w - 60, y + 34);
    spacedText (context, panel.subtitle, x + w / 2, y + 58, { size: 10, tracking: 0.22, colour: "#b59a6c" });
}

function drawDisplay (context, picture, x, y, w, h, caption, value, amber)
{
    if (picture)
        threeSlice (context, picture, x, y, w, h, DISPLAY_CAP);

    const colour = amber === false ? "#e8e2d6" : AMBER_TEXT;

    if (caption)
    {
        label (context, caption, x + w / 2, y + 0.31 * h, { size: 10.5, colour: "#c9c0ad" });
        spacedText (context, value, x + w / 2, y + 0.68 * h, { size: 17, tracking: 0.04, colour: colour });
    }
    else
    {
        spacedText (context, value, x + w / 2, y + h / 2 + 1, { size: 17, tracking: 0.04, colour: colour });
    }
}

function drawLamp (context, x, y, on)
{
    const glow = context.createRadialGradient (x, y, 0, x, y, on ? 12 : 6);
    glow.addColorStop (0, on ? "rgba(255,120,104,1)" : "rgba(70,66,60,1)");
    glow.addColorStop (0.35, on ? "rgba(232,46,52,.95)" : "rgba(40,38,36,1)");
    glow.addColorStop (1, on ? "rgba(180,20,30,0)" : "rgba(10,10,10,0)");
    context.fillStyle = glow;
    context.beginPath();
    context.arc (x, y, on ? 12 : 6, 0, 2 * Math.PI);
    context.fill();

    context.fillStyle = on ? "#ff8a78" : "#3a3732";
    context.beginPath();
    context.arc (x, y, 4.2, 0, 2 * Math.PI);
    context.fill();

    context.fillStyle = on ? "rgba(255,235,220,.9)" : "rgba(140,130,118,.35)";
    context.beginPath();
    context.arc (x - 1.2, y - 1.2, 1.4, 0, 2 * Math.PI);
    context.fill();
}

// pictures: bigOn, bigOff, smallOn, smallOff.
function drawKey (context, key, on, pictures)
{
    const picture = key.big ? (on ? pictures.bigOn : pictures.bigOff) : (on ? pictures.smallOn : pictures.smallOff);
    const middle = key.y + key.h / 2;

    if (picture)
        threeSlice (context, picture, key.x, key.y, key.w, key.h, key.big ? BIG_KEY_CAP : SMALL_KEY_CAP);

    let textX = key.x + key.w / 2;

    if (key.lamp)
    {
        drawLamp (context, key.x + (key.big ? 26 : 18), middle, on);
        textX += key.big ? 12 : 8;
    }

    spacedText (context, key.label, textX, middle + 1,
                { size: key.textSize, tracking: 0.1, colour: on ? "#ffe9cf" : "#c9c3b7", shadow: false });
}

// A faceplate dial's geometry moved to a screen knob's centre, in the knob's colour.
function knobDial (material, knob)
{
    return Object.assign ({}, material.dial, { center: knob.centre, color: knob.colour });
}

// material: { dial, scale, cap, scaleOffset, capOffset } (offsets: the dial's centre minus the
// picture's top left); n: the normalised value drawn.
function drawScreenKnob (context, knob, material, n)
{
    const dial = knobDial (material, knob);
    const cx = knob.centre[0], cy = knob.centre[1];

    if (material.scale)
        context.drawImage (material.scale, cx - material.scaleOffset[0], cy - material.scaleOffset[1]);

    context.save();
    strokeTrack (context, dial, n, { graduations: false });
    context.restore();

    if (material.cap)
        context.drawImage (material.cap, cx - material.capOffset[0], cy - material.capOffset[1]);

    context.save();
    strokeNeedle (context, dial, n, false);
    context.restore();

    if (knob.ticks)
    {
        const radius = dial.trackRadii[0] + dial.trackWidth + 15;
        const count = knob.ticks.length;

        knob.ticks.forEach (function (text, i)
        {
            if (text === "")
                return;

            const a = (135 + 270 * i / (count - 1)) * Math.PI / 180;
            spacedText (context, text, cx + radius * Math.cos (a), cy + radius * Math.sin (a),
                        { size: 9.5, tracking: 0, colour: "#bfb3a0" });
        });
    }
}

// pictures: face, needle. gr: the shown gain reduction in dB.
function drawGrMeter (context, meter, gr, pictures)
{
    const x = meter.x, y = meter.y, w = meter.w, h = meter.h;

    context.save();
    context.shadowColor = "rgba(0,0,0,.85)";
    context.shadowBlur = 10;
    context.shadowOffsetY = 3;
    roundedPath (context, x - 5, y - 5, w + 10, h + 10, 10);
    context.fillStyle = "#08090a";
    context.fill();
    context.restore();

    roundedPath (context, x - 0.5, y - 0.5, w + 1, h + 1, 9.5);
    context.lineWidth = 1;
    context.strokeStyle = "rgba(205,170,110,.32)";
    context.stroke();

    context.save();
    roundedPath (context, x, y, w, h, 6);
    context.clip();
    context.save();
    context.translate (x, y);
    context.scale (w / drosk.crop[2], h / drosk.crop[3]);
    context.translate (-drosk.crop[0], -drosk.crop[1]);
    context.drawImage (pictures.face, 0, 0);
    spacedText (context, meter.title, drosk.titleAt[0], drosk.titleAt[1],
                { size: 30, colour: "#e9dcc3", shadow: { colour: "rgba(0,0,0,.9)", blur: 3 } });
    context.translate (drosk.pivot[0], drosk.pivot[1]);
    context.rotate (grAngleDegrees (drosk.angles, gr) * Math.PI / 180);
    context.shadowColor = "rgba(0,0,0,.6)";
    context.shadowBlur = 6;
    context.shadowOffsetX = 3;
    context.shadowOffsetY = 4;
    context.drawImage (pictures.needle, -drosk.needleDrawWidth / 2, -drosk.needleDrawLength, drosk.needleDrawWidth, drosk.needleDrawLength);
    context.restore();

    const shine = context.createLinearGradient (0, y, 0, y + h);
    shine.addColorStop (0, "rgba(255,255,255,.10)");
    shine.addColorStop (0.38, "rgba(255,255,255,0)");
    context.fillStyle = shine;
    context.fillRect (x, y, w, h);
    context.restore();
}
