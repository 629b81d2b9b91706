// Wires the page model to the document: announcements, the views and dialogs that register in
// `pageViews`, the modules that run later, and the undo keys.

// Filled by the accessible list and the dialogs: render(publicState, origin), open(command, argument).
const pageViews = { render: null, open: null };

function tell (text)
{
    const region = document.getElementById ("status");

    if (! region)
        return;

    region.textContent = "";
    setTimeout (function () { region.textContent = text; }, 20);
}

const pageModel = createPageModel ({
    render: function (pub, origin) { if (typeof pageViews.render === "function") pageViews.render (pub, origin); },
    open: function (command, argument) { if (typeof pageViews.open === "function") pageViews.open (command, argument); },
    announce: tell,
    presetLoaded: function (kind, name, preset)
    {
        if (typeof window.TorvelPresetLoaded === "function")
            window.TorvelPresetLoaded (kind, name, preset);
    },
    clearPeaks: function (which)
    {
        if (window.TorvelAudition && typeof window.TorvelAudition.clearPeaks === "function")
            window.TorvelAudition.clearPeaks (which);
    },
    report: function (label, error) { console.error (label, error); }
}, window.TorvelStore.get ("quillon.torvel.presets.v1"));

const pageAction = createCommands (pageModel);

function isUndoKey (event)
{
    return (event.ctrlKey || event.metaKey) && typeof event.key === "string" && event.key.toLowerCase() === "z";
}

document.addEventListener ("keydown", function (event)
{
    if (! isUndoKey (event))
        return;

    const dialog = document.getElementById ("dialog");
    const target = event.target;

    if (dialog && dialog.open)
        return;

    if (target && target.closest && target.closest ("input, textarea, select"))
        return;

    event.preventDefault();
    pageAction (event.shiftKey ? "redo" : "undo");
});
