// Focus rings only for keyboard use: Tab or an arrow key marks the body, a pointer unmarks it.

const KEYBOARD_NAVIGATION_KEYS = ["Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"];

function watchKeyboardUse ()
{
    document.addEventListener ("keydown", function (event)
    {
        if (KEYBOARD_NAVIGATION_KEYS.indexOf (event.key) >= 0)
            document.body.classList.add ("fx-kbd");
    }, true);

    document.addEventListener ("pointerdown", function ()
    {
        document.body.classList.remove ("fx-kbd");
    }, true);
}
