// The dialogs the commands open: value, input, save, delete, Presets, Settings, stage, Control guide.

const presetsNoteDefault = "Point at a preset to read what it does. Loading one keeps quality, linear phase, latency lock, smooth transients and bypass.";
const latencyNote = "At 48 kHz: 1\u00d7 adds no latency, 2\u00d7 adds 14 samples, 4\u00d7 11 and 8\u00d7 10. With Linear phase: 192, 197 and 198 samples (about 4 ms; 1\u00d7 is unchanged). The AD/DA converter adds 1 to 7 more and its TRUE PEAK ceiling 1.5 ms (72 samples). Latency Lock always reports the largest value (271 samples at 48 kHz), so changing quality, linear phase or AD/DA never moves your tracks.";
const guideItems = [
    "Drag a knob vertically. Hold Shift for fine adjustment, or use the mouse wheel or arrow keys.",
    "Double-click a knob to restore its opening value. Click a numeric value to type it.",
    "On the dual knobs, the inner cap controls Body or Silk. The gold-dotted outer ring controls Foundation or Halo. The routes are ordered inner, then outer.",
    "Drag a signal-chain stage to move it. Right-click to bypass it, or click for touch and keyboard controls. Alt + Left/Right also moves a focused stage."
];
const guideNote = "The meters read the plug-in input and output: level, true peak (click a peak readout to clear it) and short-term loudness. AD/DA, under BYPASS, opens the converter and SLAM! limiter.";

function openValueDialog (id)
{
    const p = paramById.get (id);

    openTextDialog ("editParam", id, {
        title: p.label + " \u00b7 " + p.unit,
        start: plainNumber (pageModel.state().v[id]),
        numeric: true,
        check: function (text)
        {
            const value = dialogValue (text, p.min, p.max);

            if (value === null)
                return "Enter a value from " + p.min + " to " + p.max + ".";

            pageModel.setParam (id, value);
            return null;
        }
    });
}

function openInputDialog ()
{
    const p = paramById.get ("input");

    openTextDialog ("input", null, {
        title: "Input trim \u00b7 \u00b124 dB",
        start: plainNumber (pageModel.state().v.input),
        numeric: true,
        check: function (text)
        {
            const value = dialogValue (text, p.min, p.max);

            if (value === null)
                return "Enter a value from \u221224 to +24.";

            pageModel.setParam ("input", value);
            return null;
        }
    });
}

function addaValues ()
{
    const adda = window.TorvelAdda;
    return adda && typeof adda.values === "function" ? adda.values() : undefined;
}

function openSaveDialog ()
{
    openTextDialog ("save", null, {
        title: "Save user preset",
        action: "Save",
        check: function (text)
        {
            const result = userPresets.save (text, addaValues());
            return result.error || result.notice;
        }
    });
}

function openDeleteDialog (name, fromPresets)
{
    if (! pageModel.book.users.has (name))
        return;

    const content = openDialog ("delete", name, "Delete user preset?");

    function back ()
    {
        if (fromPresets)
            openPresetsDialog();
        else
            closeDialog();
    }

    const note = el ("p", { className: "dialognote", text: name + " will be deleted from this computer. Factory presets cannot be deleted." });
    let deleting = false;

    // Waits for the store: a delete that lasts only for this session says so here.
    function remove ()
    {
        if (deleting)
            return;

        const removed = userPresets.remove (name);

        if (! removed)
            return back();

        deleting = true;
        whileShown (removed.notice, function (notice)
        {
            if (! notice)
                return back();

            const status = el ("p", { className: "dialogstatus", role: "status" });
            note.replaceWith (status);
            showDialogNotice (content, status, notice, back);
        });
    }

    content.appendChild (note);
    content.appendChild (dialogFoot ([
        button ("Cancel", { className: "btn", on: { click: back } }),
        button ("Delete", { className: "btn danger", on: { click: remove } })
    ]));
    settleFocus (content, null, null);
}

function presetButton (kind, name, pub, tip)
{
    const pressed = pub.preset.kind === kind && pub.preset.name === name;
    const node = button (name, { className: "btn presetpick", title: tip || null, "aria-pressed": String (pressed) });

    node.addEventListener ("click", function ()
    {
        pageModel.endGesture();
        pageModel.loadPreset (kind, name);
        closeDialog();
    });

    return node;
}

function openPresetsDialog ()
{
    const pub = pageModel.getState();
    const book = pageModel.book;
    const content = openDialog ("presets", null, "Presets");
    const info = pub.preset.kind === "Factory" ? book.factoryInfo.get (pub.preset.name) : undefined;

    content.appendChild (el ("p", { className: "presetnote dialognote",
                                    text: info && info.note ? pub.preset.name + ": " + info.note : presetsNoteDefault }));

    if (book.factory.size > 0)
    {
        const grid = el ("div", { className: "presetgrid" });
        let lastGroup = "";

        book.factory.forEach (function (state, name)
        {
            const meta = book.factoryInfo.get (name) || { group: "", note: "" };

            if (meta.group && meta.group !== lastGroup)
            {
                grid.appendChild (el ("h4", { className: "presetgroup", text: meta.group }));
                lastGroup = meta.group;
            }

            grid.appendChild (presetButton ("Factory", name, pub, meta.note));
        });

        content.appendChild (el ("h3", { className: "presetkind", text: "Factory" }));
        content.appendChild (grid);
    }

    if (book.users.size > 0)
    {
        const grid = el ("div", { className: "presetgrid" });

        book.users.forEach (function (state, name)
        {
            grid.appendChild (el ("div", { className: "presetrow" }, [
                presetButton ("User", name, pub, null),
                button ("\u00d7", { className: "btn presetdel", title: "Delete " + name, "aria-label": "Delete the user preset " + name,
                                    on: { click: function () { openDeleteDialog (name, true); } } })
            ]));
        });

        const sessionNote = userPresets.sessionNote();

        content.appendChild (el ("h3", { className: "presetkind", text: "User" }));

        if (sessionNote)
            content.appendChild (el ("p", { className: "dialognote presetsession", text: sessionNote }));

        content.appendChild (grid);
    }

    content.appendChild (dialogFoot ([doneButton()]));
    settleFocus (content, null, content.querySelector (".presetpick[aria-pressed=\"true\"]"));
}

function settingsCheck (key, text, tip, state)
{
    const box = el ("input", { type: "checkbox", "data-key": key });
    box.checked = state[key];
    box.addEventListener ("change", function ()
    {
        pageModel.endGesture();
        pageModel.edit (function () { pageModel.state()[key] = box.checked; });
    });

    return el ("label", { className: "option", title: tip }, [box, el ("span", { text: text })]);
}

function openSettingsDialog ()
{
    const key = dialogView.kind === "settings" ? focusedKey() : null;
    const state = pageModel.state();
    const content = openDialog ("settings", null, "Settings");
    const quality = el ("select", { id: "qualitySelect", "data-key": "quality" },
                        qualities.map (function (q) { return el ("option", { value: q, text: q }); }));

    quality.value = state.quality;
    quality.addEventListener ("change", function ()
    {
        pageModel.endGesture();
        pageModel.edit (function () { pageModel.state().quality = quality.value; });
    });

    content.appendChild (el ("div", { className: "option" }, [el ("label", { for: "qualitySelect", text: "Oversampling" }), selectBox (quality)]));
    content.appendChild (settingsCheck ("linear", "Linear phase",
        "Mastering: linear-phase filters keep the waveform and its peaks exactly. Adds about 4 ms of latency at 2\u00d7 and up.", state));
    content.appendChild (settingsCheck ("latency", "Lock latency", "One latency for every quality, linear phase and AD/DA setting.", state));
    content.appendChild (settingsCheck ("smooth", "Smooth transients", "Soften crackle on hard-driven peaks.", state));
    content.appendChild (el ("p", { className: "dialognote", text: latencyNote }));
    content.appendChild (dialogFoot ([
        button ("Reset controls", { className: "btn", "data-key": "reset", on: { click: function ()
        {
            pageModel.endGesture();
            userPresets.resetControls();
            openSettingsDialog();
        } } }),
        doneButton()
    ]));
    settleFocus (content, key, null);
}

function openStageDialog (id)
{
    const key = dialogView.kind === "stage" && dialogView.argument === id ? focusedKey() : null;
    const state = pageModel.state();
    const position = state.chain.indexOf (id);
    const off = state.off.indexOf (id) >= 0;
    const content = openDialog ("stage", id, chainLabels[id]);

    dialogElement().setAttribute ("data-stage", id);

    function moveTo (to)
    {
        pageAction ("move", { id: id, to: to });
        openStageDialog (id);
    }

    content.appendChild (el ("p", { className: "dialognote", text: "Stage " + (position + 1) + " of 7 \u00b7 " + (off ? "Bypassed" : "Enabled") }));
    content.appendChild (el ("div", { className: "stagemoves" }, [
        button ("\u2190 Earlier", { className: "btn", "data-key": "earlier", disabled: position === 0,
                                    on: { click: function () { moveTo (position - 1); } } }),
        button ("Later \u2192", { className: "btn", "data-key": "later", disabled: position === stageIds.length - 1,
                                  on: { click: function () { moveTo (position + 1); } } })
    ]));
    content.appendChild (dialogFoot ([
        button (off ? "Enable stage" : "Bypass stage", { className: "btn", "data-key": "toggle", on: { click: function ()
        {
            pageAction ("stageToggle", id);
            openStageDialog (id);
        } } }),
        doneButton()
    ]));
    settleFocus (content, key, null);
}

function openGuideDialog ()
{
    const content = openDialog ("help", null, "Control guide");
    content.appendChild (el ("ul", { className: "guide" }, guideItems.map (function (t) { return el ("li", { text: t }); })));
    content.appendChild (el ("p", { className: "dialognote", text: guideNote }));
    content.appendChild (dialogFoot ([doneButton()]));
    settleFocus (content, null, null);
}

function openPageDialog (command, argument)
{
    switch (command)
    {
        case "save": openSaveDialog(); break;
        case "delete": openDeleteDialog (argument, false); break;
        case "settings": openSettingsDialog(); break;
        case "help": openGuideDialog(); break;
        case "input": openInputDialog(); break;
        case "presets": openPresetsDialog(); break;
        case "stage": openStageDialog (argument); break;
        case "editParam": openValueDialog (argument); break;
        default: break;
    }
}

// A host change under an open Settings or stage dialog redraws it.
function refreshOpenDialog ()
{
    if (! dialogElement().open)
        return;

    if (dialogView.kind === "settings")
        openSettingsDialog();
    else if (dialogView.kind === "stage")
        openStageDialog (dialogView.argument);
}
