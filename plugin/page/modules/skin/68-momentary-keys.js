// The momentary keys (preset keys, save, undo, redo, settings, circuit, chain arrows) draw lit
// while held: a press or Space or Enter on one sets pressedButton; any release, key up or the
// window losing focus clears it.

function watchMomentaryKeys (container, context)
{
    const shared = context.shared;

    function hold (event)
    {
        const target = event.target && event.target.closest ? event.target.closest ("[data-layer]") : null;
        const layer = target ? target.getAttribute ("data-layer") : "";

        if (MOMENTARY_KEYS.indexOf (layer) < 0 || target.disabled)
            return;

        shared.pressedButton = layer;
        context.redraw();
    }

    function letGo ()
    {
        if (shared.pressedButton === "")
            return;

        shared.pressedButton = "";
        context.redraw();
    }

    container.addEventListener ("pointerdown", hold);
    container.addEventListener ("keydown", function (event)
    {
        if (event.key === " " || event.key === "Enter")
            hold (event);
    });
    ["pointerup", "pointercancel", "keyup", "blur"].forEach (function (type)
    {
        window.addEventListener (type, letGo, type === "blur" ? undefined : true);
    });
}
