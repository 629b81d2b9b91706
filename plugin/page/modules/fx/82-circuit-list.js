// The circuit select's list: an animated list of our own in place of the system drop-down.

const CIRCUIT_LIST_CLOSE_MS = 170;
const CIRCUIT_LIST_GAP_PX = 4;

function circuitList (hotspots)
{
    let list = null;
    let select = null;

    function close (refocus)
    {
        if (list === null)
            return;

        const closing = list;
        const owner = select;
        list = null;
        select = null;
        closing.classList.add ("fx-out");
        setTimeout (function () { closing.remove(); }, CIRCUIT_LIST_CLOSE_MS);

        if (refocus && owner)
            owner.focus ({ preventScroll: true });
    }

    function choose (value)
    {
        const owner = select;

        if (owner && owner.value !== value)
        {
            owner.value = value;
            owner.dispatchEvent (new Event ("input", { bubbles: true }));
            owner.dispatchEvent (new Event ("change", { bubbles: true }));
        }

        close (true);
    }

    function open (target)
    {
        const rect = target.getBoundingClientRect();
        select = target;
        list = document.createElement ("div");
        list.className = "fx-menu";
        list.setAttribute ("role", "listbox");
        list.setAttribute ("aria-label", target.getAttribute ("aria-label") || "Circuit");
        list.style.left = rect.left + "px";
        list.style.top = (rect.bottom + CIRCUIT_LIST_GAP_PX) + "px";
        list.style.minWidth = rect.width + "px";

        let current = null;

        Array.from (target.options).forEach (function (option, i)
        {
            const item = document.createElement ("button");
            item.type = "button";
            item.setAttribute ("role", "option");
            item.textContent = "CIRCUIT " + option.value;
            item.style.setProperty ("--i", String (i));
            item.setAttribute ("aria-selected", String (option.value === target.value));
            item.addEventListener ("click", function () { choose (option.value); });
            list.appendChild (item);

            if (option.value === target.value)
                current = item;
        });

        list.addEventListener ("keydown", function (event)
        {
            const items = Array.from (list.children);
            const at = items.indexOf (document.activeElement);

            if (event.key === "ArrowDown" || event.key === "ArrowUp")
            {
                event.preventDefault();
                const step = event.key === "ArrowDown" ? 1 : -1;
                items[(at + step + items.length) % items.length].focus();
            }
        });

        document.body.appendChild (list);
        (current || list.firstChild).focus ({ preventScroll: true });
    }

    hotspots.addEventListener ("mousedown", function (event)
    {
        if (event.button === 0 && event.target.closest (".circuithit"))
            event.preventDefault();
    }, true);

    hotspots.addEventListener ("pointerdown", function (event)
    {
        const target = event.button === 0 ? event.target.closest (".circuithit") : null;

        if (! target)
            return;

        if (list !== null && select === target)
            close (false);
        else
        {
            close (false);
            open (target);
        }
    });

    window.addEventListener ("pointerdown", function (event)
    {
        if (list !== null && ! list.contains (event.target) && event.target !== select)
            close (false);
    }, true);

    window.addEventListener ("blur", function () { close (false); });

    // Escape closes the list wherever the focus is (a dialog over it would close first).
    document.addEventListener ("keydown", function (event)
    {
        if (escapeCloses (event) !== "circuitList")
            return;

        event.preventDefault();
        close (true);
    });
}
