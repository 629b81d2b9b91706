// The dialog's motion: staggered items on opening, the Presets dialog hung under the preset
// display, and a close that fades after the dialog has closed (the style sheet holds the
// motion itself).

const DIALOG_SETTLE_MS = 420;
const DIALOG_CLOSE_MS = 190;
const DIALOG_MOST_STAGGER = 14;
const DIALOG_ITEMS = "h2, h3, p, .pick, .btn, .option, label, input, select";
const DIALOG_CLASSES = ["fx-shown", "fx-settled", "fx-closing", "fx-drop"];
const DIALOG_PLACED_STYLES = ["margin", "top", "left", "right", "bottom", "max-height"];

function animateDialog (dialog, reduced)
{
    const nativeClose = HTMLDialogElement.prototype.close;
    let closeTimer = null;
    let settleTimer = null;

    function cancelClose ()
    {
        if (closeTimer !== null)
        {
            clearTimeout (closeTimer);
            closeTimer = null;
            dialog.classList.remove ("fx-closing");
        }
    }

    function stagger ()
    {
        dialog.querySelectorAll (DIALOG_ITEMS).forEach (function (item, i)
        {
            item.style.setProperty ("--i", String (Math.min (i, DIALOG_MOST_STAGGER)));
        });
    }

    function presetAnchor ()
    {
        const title = dialog.querySelector ("h2");
        const anchor = document.querySelector ("#hotspots [data-layer=\"preset-select\"]");

        if (! title || title.textContent.trim() !== "Presets" || ! anchor)
            return null;

        const rect = anchor.getBoundingClientRect();
        return rect.width > 0 && rect.height > 0 ? rect : null;
    }

    function place ()
    {
        const anchor = dialog.open ? presetAnchor() : null;

        if (anchor === null)
        {
            dialog.classList.remove ("fx-drop");
            DIALOG_PLACED_STYLES.forEach (function (name) { dialog.style.removeProperty (name); });
            return;
        }

        dialog.classList.add ("fx-drop");
        const spot = dropPlacement ({ bottom: anchor.bottom, centre: anchor.left + anchor.width / 2 },
                                    dialog.offsetWidth, window.innerWidth, window.innerHeight);
        dialog.style.margin = "0";
        dialog.style.right = "auto";
        dialog.style.bottom = "auto";
        dialog.style.top = spot.top + "px";
        dialog.style.left = spot.left + "px";
        dialog.style.maxHeight = spot.maxHeight + "px";
    }

    function opened ()
    {
        cancelClose();
        dialog.classList.add ("fx-shown");
        clearTimeout (settleTimer);
        settleTimer = setTimeout (function () { dialog.classList.add ("fx-settled"); }, DIALOG_SETTLE_MS);
        stagger();
        place();
    }

    function closed ()
    {
        clearTimeout (settleTimer);
        dialog.classList.remove ("fx-shown", "fx-settled");

        // A closing dialog keeps its place until its fade ends.
        if (closeTimer === null)
            forget();
    }

    function forget ()
    {
        DIALOG_CLASSES.forEach (function (name) { dialog.classList.remove (name); });
        place();
    }

    dialog.close = function ()
    {
        const args = arguments;

        if (reduced() || ! dialog.open)
        {
            cancelClose();
            nativeClose.apply (dialog, args);
            return;
        }

        // The dialog closes at once, so the plate takes the pointer and the keys straight away;
        // what the eye sees fading is the closed dialog, kept drawn and deaf to the pointer.
        cancelClose();
        dialog.classList.add ("fx-closing");
        nativeClose.apply (dialog, args);
        closeTimer = setTimeout (function ()
        {
            closeTimer = null;

            if (! dialog.open)
                forget();
        }, DIALOG_CLOSE_MS);
    };

    dialog.addEventListener ("cancel", function (event)
    {
        event.preventDefault();
        dialog.close();
    });

    new MutationObserver (function ()
    {
        if (dialog.open && ! dialog.classList.contains ("fx-shown"))
            opened();
        else if (! dialog.open && dialog.classList.contains ("fx-shown"))
            closed();
    }).observe (dialog, { attributes: true, attributeFilter: ["open"] });

    // Any change of what the dialog holds may move the preset display's hotspot or the dialog's
    // width; only a new dialog drawn into it (its content replaced) keeps it open.
    new MutationObserver (function ()
    {
        if (dialog.open)
            place();
    }).observe (dialog, { childList: true, subtree: true, characterData: true });

    new MutationObserver (function ()
    {
        if (! dialog.open)
            return;

        cancelClose();
        stagger();
    }).observe (document.getElementById ("dialogContent") || dialog, { childList: true });

    window.addEventListener ("resize", function () { if (dialog.open) place(); });
}
