// A chain tile's gestures: press and drag along the bay to move its stage (the drop cursor
// marks where it will land), a click for its stage dialog, right-click or Space to switch it, Enter for
// the dialog and the arrow keys to move it one place.

function createTileGestures (torvel, slotXs, layerOf, canvas, cursor)
{
    const presses = new Map();   // stage -> { pointerId, x, element }

    function slotUnder (clientX)
    {
        return dropSlot (plateXOf (clientX, canvas.getBoundingClientRect(), PLATE_WIDTH), slotXs);
    }

    function hideCursor ()
    {
        cursor.hidden = true;
    }

    function forget (stage)
    {
        const press = presses.get (stage);

        if (! press)
            return;

        presses.delete (stage);
        press.element.classList.remove ("grabbing");
        hideCursor();
    }

    function press (element, stage, event)
    {
        if (event.button !== 0 || presses.has (stage))
            return;

        try
        {
            element.setPointerCapture (event.pointerId);
        }
        catch (error)
        {
            return;
        }

        presses.set (stage, { pointerId: event.pointerId, x: event.clientX, element: element });
        element.classList.add ("grabbing");
    }

    function move (stage, event)
    {
        const held = presses.get (stage);

        if (! held || held.pointerId !== event.pointerId)
            return;

        if (! tileCursorShown (event.clientX - held.x))
            return;

        const x = dropCursorX (torvel.getState().chain, stage, slotUnder (event.clientX), slotXs, layerOf);
        cursor.style.left = x / PLATE_WIDTH * 100 + "%";
        cursor.hidden = false;
    }

    function release (stage, event)
    {
        const held = presses.get (stage);

        if (! held || held.pointerId !== event.pointerId)
            return;

        forget (stage);

        if (tileReleaseMoves (event.clientX - held.x))
            torvel.action ("move", { id: stage, to: slotUnder (event.clientX) });
        else
            torvel.action ("stage", stage);
    }

    function cancel (stage, event)
    {
        const held = presses.get (stage);

        if (held && held.pointerId === event.pointerId)
            forget (stage);
    }

    function onKey (stage, event)
    {
        const at = torvel.getState().chain.indexOf (stage);

        switch (event.key)
        {
            case "Enter": torvel.action ("stage", stage); break;
            case " ": torvel.action ("stageToggle", stage); break;
            case "ArrowLeft": torvel.action ("move", { id: stage, to: Math.max (0, at - 1) }); break;
            case "ArrowRight": torvel.action ("move", { id: stage, to: Math.min (6, at + 1) }); break;
            default: return;
        }

        event.preventDefault();
    }

    function wire (element, stage)
    {
        element.addEventListener ("pointerdown", function (event) { press (element, stage, event); });
        element.addEventListener ("pointermove", function (event) { move (stage, event); });
        element.addEventListener ("pointerup", function (event) { release (stage, event); });
        element.addEventListener ("pointercancel", function (event) { cancel (stage, event); });
        element.addEventListener ("lostpointercapture", function (event) { cancel (stage, event); });
        element.addEventListener ("keydown", function (event) { onKey (stage, event); });
        element.addEventListener ("contextmenu", function (event)
        {
            event.preventDefault();
            torvel.action ("stageToggle", stage);
        });
    }

    window.addEventListener ("blur", function () { Array.from (presses.keys()).forEach (forget); });

    return { wire: wire };
}
