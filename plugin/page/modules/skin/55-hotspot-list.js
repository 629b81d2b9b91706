// The faceplate's controls, in document order, which is also the tab order: the layer each
// covers, its name, its kind and what a click does. Pure.

const KNOB_CAPS = [
    ["input", "input-cap"], ["heat", "heat-cap"], ["foundation", "foundation-ring"], ["body", "body-cap"],
    ["halo", "halo-ring"], ["silk", "silk-cap"], ["bond", "bond-cap"], ["spread", "spread-cap"],
    ["blend", "blend-cap"], ["trim", "trim-cap"]
];
const KNOB_DISPLAYS = ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "trim", "blend"];
const ROUTE_KEY_SUFFIXES = [["lr", "Stereo"], ["l", "Mid"], ["r", "Side"]];
const ROUTE_ROW_SHAPERS = { body: ["body", "foundation"], silk: ["silk", "halo"] };
const CIRCUIT_OPTIONS = ["A", "B", "C", "D"];

function capitalised (text)
{
    return text.charAt (0).toUpperCase() + text.slice (1);
}

function keySpot (layer, text, action, payload)
{
    return { layer: layer, text: text, kind: "key", action: action, payload: payload };
}

function peakSpot (layer, text, which)
{
    return { layer: layer, text: text, kind: "peak", which: which };
}

function hotspotList ()
{
    const list = [
        peakSpot ("meter-glass", "Clear the true-peak holds", "both"),
        keySpot ("preset-select", "Audition factory and user presets", "presets"),
        keySpot ("preset-prev", "Previous preset", "prevPreset"),
        keySpot ("preset-next", "Next preset", "nextPreset"),
        Object.assign (keySpot ("save", "Save a user preset", "save"), { rightClick: "delete" }),
        keySpot ("undo", "Undo", "undo"),
        keySpot ("redo", "Redo", "redo"),
        keySpot ("gain-match", "Preamp peak gain matching", "gainmatch"),
        keySpot ("bypass", "Toggle full bypass", "bypass"),
        keySpot ("settings", "Processing settings", "settings"),
        { layer: "logo-prism", text: "About TORVEL and controls", kind: "menu", menu: "help" }
    ];

    ["Ember", "Alloy", "Prism"].forEach (function (voice)
    {
        list.push (keySpot ("voice-" + voice.toLowerCase(), voice + " preamp", "voice", voice));
    });

    list.push ({ layer: "circuit", text: "Circuit", kind: "circuit" });

    KNOB_CAPS.forEach (function (pair)
    {
        list.push ({ layer: pair[1], text: capitalised (pair[0]) + " \u00b7 drag up or down", kind: "knob", knob: pair[0] });
    });

    KNOB_DISPLAYS.forEach (function (knob)
    {
        list.push ({ layer: knob + "-display", text: "Type " + knob + " value", kind: "display", knob: knob });
    });

    ["body", "silk"].forEach (function (row)
    {
        list.push ({ layer: row + "-route-label", text: "Shaper routing target", kind: "menu", menu: "routing", row: row });

        ROUTE_KEY_SUFFIXES.forEach (function (suffix)
        {
            list.push ({ layer: row + "-route-" + suffix[0], text: suffix[1], kind: "route", row: row, mode: suffix[1] });
        });
    });

    list.push (keySpot ("spread-low", "Focus Spread on low mids", "band", "Low mid"));
    list.push (keySpot ("spread-high", "Focus Spread on high mids", "band", "High mid"));
    list.push (keySpot ("bass-switch", "Bass Shelf \u00b7 +2 dB at 120 Hz", "shelf"));

    CHAIN_STAGES.forEach (function (stage)
    {
        list.push ({ layer: "chain-" + stage, text: "Move or enable " + stage, kind: "tile", stage: stage });
    });

    list.push ({ layer: "chain-prev", text: "Reorder signal chain", kind: "menu", menu: "chain" });
    list.push ({ layer: "chain-next", text: "Reorder signal chain", kind: "menu", menu: "chain" });
    list.push (peakSpot ("in-peak-value", "Clear input true peak hold", "input"));
    list.push (peakSpot ("out-peak-value", "Clear output true peak hold", "output"));
    list.push (peakSpot ("in-loudness-value", "Clear the true-peak holds", "both"));
    list.push (peakSpot ("out-loudness-value", "Clear the true-peak holds", "both"));
    return list;
}

// The name and state of a route key: disabled where its row addresses foundation and it is Side.
function routeKeyLabel (row, mode, routeSelections)
{
    const target = routeSelections[row];
    const disabled = target === "foundation" && mode === "Side";
    return { disabled: disabled, text: capitalised (target) + " \u00b7 " + mode + (disabled ? " unavailable" : " channel routing") };
}

function routeLabelTitle (row, routeSelections)
{
    return "Choose which shaper to route and set its channel \u00b7 current target: " + capitalised (routeSelections[row]);
}

function circuitLabels (s)
{
    const voice = s.voice;
    const letter = s.circuits ? s.circuits[voice] : "A";
    return { value: letter, label: voice + " preamp circuit", title: voice + " preamp \u00b7 Circuit " + letter };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { hotspotList, routeKeyLabel, routeLabelTitle, circuitLabels, capitalised, ROUTE_ROW_SHAPERS, CIRCUIT_OPTIONS };
}
