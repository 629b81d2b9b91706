// The bass shelf switch, drawn for either state into a 65 × 34 picture.

const BASS_SWITCH_WIDTH = 65;
const BASS_SWITCH_HEIGHT = 34;

const bassSwitchLayers = {
    rim: ["#b6a391", "#18191a", "#060607", "#635346"],
    bodyOn: ["#ff9c8d", "#a63431", "#651f22", "#501216", "#b64b43"],
    bodyOff: ["#746c61", "#494640", "#2c2c2d", "#1e1e20", "#39332c"],
    barOn: ["#ffb9a1", "#ff7468", "#ff483e"],
    barOff: ["#101112", "#252626", "#4b4842"]
};

function fillRoundedGradient (context, x, y, w, h, radius, colours, stops)
{
    const gradient = context.createLinearGradient (0, y, 0, y + h);
    colours.forEach (function (colour, i) { gradient.addColorStop (stops[i], colour); });
    context.beginPath();
    context.roundRect (x, y, w, h, radius);
    context.fillStyle = gradient;
    context.fill();
}

function drawBassSwitch (context, on)
{
    fillRoundedGradient (context, 1, 1, 63, 32, 7, bassSwitchLayers.rim, [0, 0.12, 0.72, 1]);
    fillRoundedGradient (context, 3, 3, 59, 27, 5, on ? bassSwitchLayers.bodyOn : bassSwitchLayers.bodyOff, [0, 0.07, 0.45, 0.88, 1]);

    const glow = context.createRadialGradient (32, 21, 1, 32, 21, 21);
    glow.addColorStop (0, on ? "rgba(255,71,60,.65)" : "rgba(0,0,0,0)");
    glow.addColorStop (1, "rgba(0,0,0,0)");
    context.fillStyle = glow;
    context.fillRect (8, 5, 48, 23);

    fillRoundedGradient (context, 19, 16, 27, 4, 2, on ? bassSwitchLayers.barOn : bassSwitchLayers.barOff, [0, 0.52, 1]);
}
