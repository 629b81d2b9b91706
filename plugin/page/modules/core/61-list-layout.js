// Builds the accessible control list inside main#unit: top bar, brand row, the three sections,
// chain bar and footer. The controls are kept in `listParts` for rendering.

const listParts = { sliders: [], fields: [], dials: [], routeSelects: {}, voiceButtons: {} };

const dialSizes = { heat: "heat", body: "dual", silk: "dual", bond: "small", spread: "small", blend: "tiny", trim: "tiny" };

function sliderFor (id, part)
{
    const p = paramById.get (id);
    const node = el ("div", {
        className: part === "outer ring" ? "ring" : "cap",
        role: "slider",
        tabindex: "0",
        "aria-label": p.label + " (" + part + ")",
        "aria-valuemin": p.min,
        "aria-valuemax": p.max,
        "aria-orientation": "vertical",
        title: p.help + " Drag vertically. Shift for fine adjustment. Double-click to reset.",
        "data-param": id
    }, [el ("span", { className: part === "outer ring" ? "ringdot" : "pointer", "aria-hidden": "true" })]);

    listParts.sliders.push ({ node: node, id: id });
    return node;
}

function valueField (id)
{
    const p = paramById.get (id);
    const field = el ("input", {
        type: "text",
        className: "valuefield",
        inputmode: "decimal",
        autocomplete: "off",
        spellcheck: "false",
        maxlength: "12",
        "aria-label": p.label + " value",
        title: "Enter " + p.label + " value, " + p.min + " to " + p.max + " " + p.unit,
        "data-param": id
    });

    listParts.fields.push ({ node: field, id: id });
    return field;
}

// A single dial: ticks, lit arc and the cap that is the slider.
function singleDial (id)
{
    const dial = el ("div", { className: "dial " + dialSizes[id], "data-param": id }, [
        el ("span", { className: "ticks", "aria-hidden": "true" }),
        el ("span", { className: "arc", "aria-hidden": "true" }),
        sliderFor (id, "knob")
    ]);

    listParts.dials.push ({ node: dial, inner: id });
    return dial;
}

// A dual dial: the outer ring (its own slider) around a smaller inner cap.
function dualDial (innerId, outerId)
{
    const dial = el ("div", { className: "dial dual", "data-param": innerId }, [
        el ("span", { className: "ringarc", "aria-hidden": "true" }),
        sliderFor (outerId, "outer ring"),
        el ("div", { className: "inner" }, [
            el ("span", { className: "ticks", "aria-hidden": "true" }),
            el ("span", { className: "arc", "aria-hidden": "true" }),
            sliderFor (innerId, "inner knob")
        ])
    ]);

    listParts.dials.push ({ node: dial, inner: innerId, outer: outerId });
    return dial;
}

function dialBlock (id, extra)
{
    return el ("div", { className: "dialblock", "data-param": id }, [
        singleDial (id),
        el ("span", { className: "dialname", text: paramById.get (id).label }),
        valueField (id)
    ].concat (extra || []));
}

function routeSelect (key)
{
    const label = paramById.get (key).label;
    const select = el ("select", {
        className: "route",
        "aria-label": label + " channel routing",
        title: label + " processing channels",
        on: { change: function () { pageAction ("route", { id: key, value: select.value }); } }
    }, routeOptions[key].map (function (option) { return el ("option", { value: option, text: option }); }));

    listParts.routeSelects[key] = select;
    return select;
}

function switchButton (id, text, tip)
{
    const node = el ("button", { type: "button", id: id, className: "switch", title: tip, "aria-pressed": "false",
                                 on: { click: function () { pageAction (id); } } },
                     [el ("span", { className: "lamp", "aria-hidden": "true" }), text]);
    listParts[id] = node;
    return node;
}

function toneHalf (innerId, outerId)
{
    function row (id, outer)
    {
        return el ("div", { className: "tonerow" }, [
            el ("span", { className: "tonelabel", title: paramById.get (id).help }, [
                el ("span", { className: outer ? "dot gold" : "dot", "aria-hidden": "true" }),
                paramById.get (id).label
            ]),
            valueField (id)
        ]);
    }

    return el ("div", { className: "tonehalf" }, [
        dualDial (innerId, outerId),
        row (innerId, false),
        row (outerId, true),
        el ("div", { className: "routes" }, [selectBox (routeSelect (innerId)), selectBox (routeSelect (outerId))])
    ]);
}

function topBar ()
{
    const sep = function () { return el ("span", { className: "sep", "aria-hidden": "true" }); };

    listParts.inputVal = button ("", { id: "inputVal", className: "btn valuebtn", "aria-labelledby": "inputLabel inputVal",
                                       title: "Input trim, before all processing. Click to enter a gain from \u221224 to +24 dB.",
                                       on: { click: function () { pageAction ("input"); } } });
    listParts.presetName = el ("span", { className: "presetname" });
    listParts.presetsBtn = el ("button", { type: "button", id: "presetsBtn", className: "btn presetbtn",
                                           "aria-expanded": "false", "aria-controls": "presetMenu",
                                           on: { click: togglePresetMenu } },
                               [listParts.presetName, el ("span", { className: "chev", "aria-hidden": "true", text: "\u2304" })]);
    listParts.presetMenu = el ("div", { id: "presetMenu", className: "popup", role: "group", "aria-label": "Presets", hidden: true });
    listParts.saveBtn = button ("\uff0b", { id: "saveBtn", className: "btn icon", title: "Save user preset", "aria-label": "Save user preset",
                                            on: { click: function () { pageAction ("save"); } } });
    listParts.delBtn = button ("\u2212", { id: "delBtn", className: "btn icon", title: "Delete selected user preset",
                                           "aria-label": "Delete selected user preset", on: { click: function () { pageAction ("delete"); } } });
    listParts.undoBtn = button ("\u21b6", { id: "undoBtn", className: "btn icon", title: "Undo", "aria-label": "Undo",
                                            on: { click: function () { pageAction ("undo"); } } });
    listParts.redoBtn = button ("\u21b7", { id: "redoBtn", className: "btn icon", title: "Redo", "aria-label": "Redo",
                                            on: { click: function () { pageAction ("redo"); } } });

    return el ("div", { className: "topbar" }, [
        el ("span", { id: "inputLabel", className: "barlabel", text: "Input" }),
        listParts.inputVal,
        sep(),
        el ("span", { className: "barlabel presetlabel", text: "Preset" }),
        el ("div", { className: "presetwrap" }, [listParts.presetsBtn, listParts.presetMenu]),
        listParts.saveBtn,
        listParts.delBtn,
        el ("span", { className: "spacer" }),
        listParts.undoBtn,
        listParts.redoBtn,
        sep(),
        button ("\u2699", { id: "settingsBtn", className: "btn icon", title: "Settings", "aria-label": "Settings",
                            on: { click: function () { pageAction ("settings"); } } })
    ]);
}

function brandRow ()
{
    return el ("div", { className: "brand" }, [
        el ("span", { className: "screw", "aria-hidden": "true" }),
        el ("span", { className: "emblem", "aria-hidden": "true" }, [el ("span", { className: "tri" })]),
        el ("div", { className: "brandtext" }, [
            el ("span", { className: "maker", text: "Quillon" }),
            el ("h1", { className: "product", text: "TORVEL" })
        ]),
        el ("div", { className: "brandswitches" }, [
            switchButton ("gainmatch", "Gain Match", "Match output peaks to input peaks"),
            switchButton ("bypass", "Bypass", "Compare the complete chain with the unprocessed input")
        ]),
        el ("span", { className: "screw", "aria-hidden": "true" })
    ]);
}

function preampSection ()
{
    const voiceButtons = voices.map (function (voice)
    {
        const node = button (voice, { className: "btn voice", title: voice + " preamp voice", "aria-pressed": "false",
                                      on: { click: function () { pageAction ("voice", voice); } } });
        listParts.voiceButtons[voice] = node;
        return node;
    });

    listParts.circuit = el ("select", { id: "circuit", title: "Select one of four circuit characters for the current voice",
                                        on: { change: function () { pageAction ("circuit", listParts.circuit.value); } } },
                            circuitLetters.map (function (c) { return el ("option", { value: c, text: "Circuit " + c }); }));
    listParts.voiceCaption = el ("p", { id: "voiceCaption", className: "caption" });

    return el ("section", { className: "panel preamp", "aria-labelledby": "preampHeading" }, [
        el ("h2", { id: "preampHeading", text: "Preamp" }),
        el ("div", { id: "voices", role: "group", "aria-label": "Preamp voice" }, voiceButtons),
        el ("div", { className: "circuitrow" }, [el ("label", { for: "circuit", text: "Circuit" }), selectBox (listParts.circuit)]),
        el ("div", { id: "heatMount" }, [dialBlock ("heat")]),
        listParts.voiceCaption
    ]);
}

function toneSection ()
{
    listParts.bondNote = el ("span", { className: "note", title: "Bond follows Body channel routing" });
    listParts.band = el ("select", { className: "band", title: "Side harmonic band", "aria-label": "Spread harmonic band",
                                     on: { change: function () { pageAction ("band", listParts.band.value); } } },
                         bands.map (function (b) { return el ("option", { value: b, text: b }); }));

    return el ("section", { className: "panel tone", "aria-labelledby": "toneHeading" }, [
        el ("h2", { id: "toneHeading", text: "Tone & Image" }),
        el ("div", { id: "tonePairs" }, [toneHalf ("body", "foundation"), toneHalf ("silk", "halo")]),
        el ("div", { id: "imagers" }, [
            dialBlock ("bond", [listParts.bondNote]),
            dialBlock ("spread", [el ("span", { className: "note", text: "Side" }), selectBox (listParts.band)])
        ])
    ]);
}

function meterRow (side)
{
    const segments = [];

    for (let i = 1; i <= 27; ++i)
        segments.push (el ("span", { className: "seg " + (i <= 18 ? "green" : (i <= 23 ? "amber" : "red")) }));

    return el ("div", { className: "meterrow" }, [
        el ("span", { className: "meterside", "aria-hidden": "true", text: side }),
        el ("div", { className: "segments", role: "img", "aria-label": side + " level, no signal" }, segments)
    ]);
}

function meterBox ()
{
    function clearButton (side, name, tip)
    {
        return button ("\u2212\u221e", { className: "readout peak", "aria-label": name, title: tip,
                                          on: { click: function ()
                                          {
                                              if (window.TorvelAudition && typeof window.TorvelAudition.clearPeaks === "function")
                                                  window.TorvelAudition.clearPeaks (side);

                                              tell ("Peak hold cleared");
                                          } } });
    }

    return el ("div", { className: "meterbox", role: "group", "aria-label": "Level" }, [
        el ("div", { className: "metertitle" }, [
            el ("span", { text: "Level" }), el ("span", { className: "lamp", "aria-hidden": "true" }), el ("span", { className: "idle", text: "IDLE" })
        ]),
        meterRow ("IN"),
        meterRow ("OUT"),
        el ("div", { className: "scale", "aria-hidden": "true" },
            ["\u221260", "\u221224", "\u221212", "0", "+12"].map (function (t) { return el ("span", { text: t }); })),
        el ("div", { className: "readouts" }, [
            el ("span"), el ("span", { className: "colhead", text: "IN" }), el ("span", { className: "colhead", text: "OUT" }),
            el ("span", { className: "rowhead", text: "dBTP" }),
            clearButton ("input", "Clear input true peak", "Clear input peak hold"),
            clearButton ("output", "Clear output true peak", "Clear output peak hold"),
            el ("span", { className: "rowhead", text: "LUFS-S" }),
            el ("span", { className: "readout", text: "\u2212\u221e" }), el ("span", { className: "readout", text: "\u2212\u221e" })
        ])
    ]);
}

function outputSection ()
{
    return el ("section", { className: "panel output", "aria-labelledby": "outputHeading" }, [
        el ("h2", { id: "outputHeading", text: "Output" }),
        meterBox(),
        switchButton ("shelf", "Bass Shelf", "Post-preamp low shelf, +2 dB at 120 Hz"),
        el ("div", { id: "outControls" }, [dialBlock ("blend"), dialBlock ("trim")])
    ]);
}

function buildList (unit)
{
    listParts.chainList = el ("ol", { id: "chainList", "aria-label": "Signal chain, ordered left to right" });

    unit.appendChild (topBar());
    unit.appendChild (brandRow());
    unit.appendChild (el ("div", { className: "sections" }, [preampSection(), toneSection(), outputSection()]));
    unit.appendChild (el ("div", { className: "chainbar" }, [el ("h2", { text: "Signal chain" }), listParts.chainList]));
    unit.appendChild (el ("footer", { className: "unitfoot" }, [
        el ("span", { className: "signature", text: "Made by Quillon" }),
        button ("Control guide", { id: "helpBtn", className: "btn", on: { click: function () { pageAction ("help"); } } })
    ]));
}
