// Builds the accessible control list, registers it and the dialogs with the page model, and
// closes the preset pop-up on Escape when it is on top.

const userPresets = createUserPresets (pageModel, function (text) { return window.TorvelStore.set (PRESET_STORE_KEY, text); },
                                       typeof window.TorvelStore.held === "function" ? window.TorvelStore.held() : null);

function renderList (pub, origin)
{
    renderDials (pub);

    if (listDrag.active)
        return;

    const unit = document.getElementById ("unit");

    if (unit.getAttribute ("data-voice") !== pub.voice)
        unit.setAttribute ("data-voice", pub.voice);

    voices.forEach (function (voice) { setPressed (listParts.voiceButtons[voice], voice === pub.voice); });
    setText (listParts.voiceCaption, pub.voice + " preamp");
    listParts.circuit.value = pub.circuits[pub.voice];
    listParts.band.value = pub.band;
    Object.keys (listParts.routeSelects).forEach (function (key) { listParts.routeSelects[key].value = pub.routes[key]; });
    setText (listParts.bondNote, "Follows Body \u00b7 " + pub.routes.body);

    ["gainmatch", "bypass", "shelf"].forEach (function (key)
    {
        listParts[key].classList.toggle ("active", pub[key]);
        setPressed (listParts[key], pub[key]);
    });

    listParts.undoBtn.disabled = ! pub.canUndo;
    listParts.redoBtn.disabled = ! pub.canRedo;
    listParts.delBtn.disabled = ! userPresets.isStoredUser (pub.preset);
    setText (listParts.presetName, pub.preset.name + (pub.dirty ? " \u2022" : ""));

    renderChain (pub);

    if (isPresetMenuOpen())
    {
        if (origin === "host")
            fillPresetMenu (pub);
        else
            listParts.presetMenu.querySelectorAll (".pick").forEach (function (pick)
            {
                setPressed (pick, pick.getAttribute ("data-kind") === pub.preset.kind && pick.textContent === pub.preset.name);
            });
    }

    if (origin === "host")
        refreshOpenDialog();
}

function onEscape (event)
{
    if (escapeCloses (event) !== "presetPopup")
        return;

    event.preventDefault();
    closePresetMenu (true);
}

(function mountList ()
{
    buildList (document.getElementById ("unit"));
    listParts.sliders.forEach (function (s) { wireSlider (s.node, s.id); });
    listParts.fields.forEach (function (f) { wireField (f.node, f.id); });
    wirePresetMenuClosing();
    document.addEventListener ("keydown", onEscape);
    dialogElement().addEventListener ("mousedown", keepFocusOnDialogPress);
    document.getElementById ("editor-return").addEventListener ("click", function ()
    {
        document.body.classList.remove ("access-controls");
    });

    pageViews.render = renderList;
    pageViews.open = openPageDialog;
}) ();
