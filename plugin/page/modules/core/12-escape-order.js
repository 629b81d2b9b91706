// What one Escape closes: the one thing on top of the page, never what lies under it. Each
// thing that Escape closes has its own handler in the module that owns it; every handler asks
// this one rule, so they agree whatever order they run in. The handler of the thing named
// prevents the key's default, and the others then leave the key alone (a dialog, the top
// whenever one is open, closes by its own cancel).

// From the top down: a dialog is modal over everything; the circuit list hangs over the
// faceplate; the preset pop-up over the control list; the control list hides the faceplate and
// the screen; the skin menu floats over the faceplate and the AD/DA screen.
const ESCAPE_LAYERS_TOP_DOWN = ["dialog", "circuitList", "presetPopup", "controlList", "skinMenu", "addaScreen"];

// open: a flag per layer name (true when open) and focusInField (the focus is in an input,
// select or text area). Returns the layer that Escape closes, or null when it closes nothing.
function escapeTarget (open)
{
    const top = ESCAPE_LAYERS_TOP_DOWN.find (function (name) { return open[name] === true; });

    // A select or field of the skin menu keeps Escape for itself: the menu stays open, and what
    // lies under it too.
    if (top === "skinMenu" && open.focusInField === true)
        return null;

    return top === undefined ? null : top;
}

// The layers open in the document now, as escapeTarget reads them.
function openEscapeLayers (doc)
{
    const shown = function (id)
    {
        const node = doc.getElementById (id);
        return node !== null && ! node.hidden;
    };
    const active = doc.activeElement;
    const adda = window.TorvelAdda;

    return {
        dialog: doc.querySelector ("dialog[open]") !== null,
        circuitList: doc.querySelector (".fx-menu:not(.fx-out)") !== null,
        presetPopup: shown ("presetMenu"),
        controlList: doc.body.classList.contains ("access-controls"),
        skinMenu: shown ("skin-menu"),
        addaScreen: adda !== undefined && adda !== null && adda.isOpen === true,
        focusInField: active !== null && typeof active.closest === "function" && active.closest ("input, select, textarea") !== null
    };
}

// The layer a keydown closes: null for another key, or for an Escape that the handler of the
// layer on top has taken already.
function escapeCloses (event)
{
    if (event.key !== "Escape" || event.defaultPrevented)
        return null;

    return escapeTarget (openEscapeLayers (document));
}

if (typeof module === "object" && module.exports)
{
    module.exports = { ESCAPE_LAYERS_TOP_DOWN, escapeTarget };
}
