// The chain bar: one tile per stage in chain order; click, right-click, Alt+Arrow and drag and drop.

const chainBar = { builtFor: null, dragged: null };

function chainTile (id, position, off)
{
    const tile = el ("button", {
        type: "button",
        className: off ? "tile off" : "tile",
        draggable: "true",
        "data-stage": id,
        "aria-label": chainLabels[id] + ", position " + (position + 1) + ", " + (off ? "bypassed" : "enabled") + ". Open stage controls.",
        title: "Drag to reorder \u00b7 right-click to toggle \u00b7 click for stage controls"
    }, [el ("span", { className: "lamp", "aria-hidden": "true" }), chainLabels[id]]);

    tile.addEventListener ("click", function () { pageAction ("stage", id); });

    tile.addEventListener ("contextmenu", function (event)
    {
        event.preventDefault();
        pageAction ("stageToggle", id);
    });

    tile.addEventListener ("keydown", function (event)
    {
        if (! event.altKey || (event.key !== "ArrowLeft" && event.key !== "ArrowRight"))
            return;

        event.preventDefault();
        const to = pageModel.state().chain.indexOf (id) + (event.key === "ArrowLeft" ? -1 : 1);

        if (to >= 0 && to < stageIds.length)
            pageAction ("move", { id: id, to: to });
    });

    tile.addEventListener ("dragstart", function (event)
    {
        chainBar.dragged = id;
        event.dataTransfer.setData ("text/plain", id);
        event.dataTransfer.effectAllowed = "move";
    });

    tile.addEventListener ("dragend", function ()
    {
        chainBar.dragged = null;
        listParts.chainList.querySelectorAll (".tile.drop").forEach (function (t) { t.classList.remove ("drop"); });
    });

    tile.addEventListener ("dragover", function (event)
    {
        if (chainBar.dragged === null || chainBar.dragged === id)
            return;

        event.preventDefault();
        event.dataTransfer.dropEffect = "move";
        tile.classList.add ("drop");
    });

    tile.addEventListener ("dragleave", function () { tile.classList.remove ("drop"); });

    tile.addEventListener ("drop", function (event)
    {
        event.preventDefault();
        tile.classList.remove ("drop");
        const dragged = chainBar.dragged;
        const carried = event.dataTransfer.getData ("text/plain");

        if (dragged === null || carried !== dragged)
            return;

        pageAction ("move", { id: dragged, to: pageModel.state().chain.indexOf (id) });
    });

    return el ("li", {}, [tile]);
}

// Rebuilt only when the chain or the stages switched off changed; a focused tile keeps the focus.
function renderChain (pub)
{
    const key = pub.chain.join (",") + "|" + pub.off.join (",");

    if (chainBar.builtFor === key)
        return;

    const focused = document.activeElement && listParts.chainList.contains (document.activeElement)
                        ? document.activeElement.getAttribute ("data-stage") : null;

    chainBar.builtFor = key;
    listParts.chainList.replaceChildren.apply (listParts.chainList, pub.chain.map (function (id, position)
    {
        return chainTile (id, position, pub.off.indexOf (id) >= 0);
    }));

    if (focused)
    {
        const tile = listParts.chainList.querySelector ("[data-stage=\"" + focused + "\"]");

        if (tile)
            tile.focus ({ preventScroll: true });
    }
}
