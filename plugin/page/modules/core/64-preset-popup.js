// The preset pop-up under the list's preset display.

const presetPopup = { open: false };

function isPresetMenuOpen ()
{
    return presetPopup.open;
}

function fillPresetMenu (pub)
{
    const menu = listParts.presetMenu;
    const parts = [];
    const book = pageModel.book;

    [["Factory", book.factory], ["User", book.users]].forEach (function (entry)
    {
        const kind = entry[0];

        if (entry[1].size === 0)
            return;

        parts.push (el ("h3", { className: "popuphead", text: kind }));
        entry[1].forEach (function (state, name)
        {
            const pick = button (name, { className: "pick", "data-kind": kind, title: name, "aria-pressed": String (pub.preset.kind === kind && pub.preset.name === name) });
            pick.addEventListener ("click", function ()
            {
                pageModel.endGesture();
                pageModel.loadPreset (kind, name);
                closePresetMenu (true);
            });
            parts.push (pick);
        });
    });

    parts.push (button ("Done", { className: "btn popupdone", on: { click: function () { closePresetMenu (true); } } }));
    menu.replaceChildren.apply (menu, parts);
}

function openPresetMenu ()
{
    fillPresetMenu (pageModel.getState());
    presetPopup.open = true;
    listParts.presetMenu.hidden = false;
    listParts.presetsBtn.setAttribute ("aria-expanded", "true");

    const chosen = listParts.presetMenu.querySelector (".pick[aria-pressed=\"true\"]") || listParts.presetMenu.querySelector ("button");
    chosen.focus ({ preventScroll: true });
    chosen.scrollIntoView ({ block: "nearest" });
}

function closePresetMenu (refocus)
{
    if (! presetPopup.open)
        return;

    presetPopup.open = false;
    listParts.presetMenu.hidden = true;
    listParts.presetsBtn.setAttribute ("aria-expanded", "false");

    if (refocus)
        listParts.presetsBtn.focus ({ preventScroll: true });
}

function togglePresetMenu ()
{
    if (presetPopup.open)
        closePresetMenu (false);
    else
        openPresetMenu();
}

function wirePresetMenuClosing ()
{
    document.addEventListener ("click", function (event)
    {
        if (! presetPopup.open)
            return;

        const target = event.target;

        if (! (listParts.presetsBtn.contains (target) || listParts.presetMenu.contains (target)))
            closePresetMenu (false);
    });
}
