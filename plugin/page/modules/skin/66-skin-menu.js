// The faceplate's small panel: the channel routing of a route row, the signal chain and the help
// that leads to the accessible control list. Its content is built afresh on every opening.

const HELP_LINES = [
    "Drag a knob up or down. Shift-drag for fine adjustment, use the wheel to nudge, or click the value to type. Double-click a knob to restore its starting value.",
    "Use LR, L, and R for Stereo, Mid, and Side. Click the channel name beside those keys to address the inner or outer shaper. Foundation supports Stereo and Mid.",
    "Drag a signal-chain tile to reorder it. Right-click or press Space to toggle it. A single click opens its stage options.",
    "The gear opens processing settings. Right-click Save to delete the selected user preset.",
    "AD/DA, under BYPASS, opens the converter and SLAM! limiter screen. Click a peak readout (or the meter glass) to clear the true-peak holds."
];
const ROUTING_NOTES = {
    body: "Bond follows Body. Foundation can process Stereo or Mid.",
    silk: "Silk and Halo can process Stereo, Mid, or Side independently."
};
const SHAPER_ROUTES = {
    body: ["Stereo", "Mid", "Side"], foundation: ["Stereo", "Mid"], silk: ["Stereo", "Mid", "Side"], halo: ["Stereo", "Mid", "Side"]
};

// hooks: target (row, shaper) makes the shaper the row's target.
function createSkinMenu (panel, torvel, hooks)
{
    let routeSelects = [];   // { shaper, select } of the open routing menu
    let opener = null;

    function element (tag, text, className)
    {
        const node = document.createElement (tag);

        if (text !== undefined)
            node.textContent = text;

        if (className)
            node.className = className;

        return node;
    }

    function hide ()
    {
        if (panel.hidden)
            return;

        const hadFocus = panel.contains (document.activeElement);
        panel.hidden = true;
        routeSelects = [];

        if (hadFocus && opener && opener.isConnected)
            opener.focus ({ preventScroll: true });
    }

    function open (title, lines, addRows, from)
    {
        opener = from || null;
        routeSelects = [];
        panel.replaceChildren();
        panel.setAttribute ("aria-label", title);

        const header = element ("header");
        const heading = element ("h2", title);
        const done = element ("button", "Done");
        done.type = "button";
        done.addEventListener ("click", hide);
        header.append (heading, done);
        panel.append (header);
        lines.forEach (function (line) { panel.append (element ("p", line)); });
        addRows (panel);
        panel.hidden = false;
        done.focus ({ preventScroll: true });
    }

    function routingRows (row)
    {
        return function (container)
        {
            ROUTE_ROW_SHAPERS[row].forEach (function (shaper)
            {
                const label = element ("label", capitalised (shaper));
                const select = element ("select");
                select.setAttribute ("aria-label", capitalised (shaper) + " channel routing");

                SHAPER_ROUTES[shaper].forEach (function (route)
                {
                    const option = element ("option", route);
                    option.value = route;
                    select.append (option);
                });

                select.value = torvel.getState().routes[shaper];
                select.addEventListener ("focus", function () { hooks.target (row, shaper); });
                select.addEventListener ("change", function ()
                {
                    hooks.target (row, shaper);
                    torvel.action ("route", { id: shaper, value: select.value });
                });
                label.append (select);
                container.append (label);
                routeSelects.push ({ shaper: shaper, select: select });
            });

            container.append (element ("p", ROUTING_NOTES[row]));
        };
    }

    function chainRows (container)
    {
        const buttons = element ("div", undefined, "menu-buttons");

        torvel.getState().chain.forEach (function (stage)
        {
            const button = element ("button", stage);
            button.type = "button";
            button.addEventListener ("click", function ()
            {
                hide();
                torvel.action ("stage", stage);
            });
            buttons.append (button);
        });

        container.append (buttons);
    }

    // Once the list closes ("Return to faceplate", Escape), a focus it held would stay on a
    // hidden control, past which Tab finds nothing: it goes back to the help's opener instead.
    function focusOpenerWhenListCloses (from)
    {
        const watch = new MutationObserver (function ()
        {
            if (document.body.classList.contains ("access-controls"))
                return;

            watch.disconnect();
            const active = document.activeElement;
            const lost = ! active || active === document.body || active.closest ("#unit, #editor-return") !== null;

            if (lost && from && from.isConnected)
                from.focus ({ preventScroll: true });
        });

        watch.observe (document.body, { attributes: true, attributeFilter: ["class"] });
    }

    function helpRows (container)
    {
        const buttons = element ("div", undefined, "menu-buttons");
        const list = element ("button", "Accessible control list");
        list.type = "button";
        list.addEventListener ("click", function ()
        {
            const from = opener;
            hide();
            document.body.classList.add ("access-controls");
            document.getElementById ("editor-return").focus();
            focusOpenerWhenListCloses (from);
        });
        buttons.append (list);
        container.append (buttons);
    }

    document.addEventListener ("keydown", function (event)
    {
        if (escapeCloses (event) !== "skinMenu")
            return;

        event.preventDefault();
        hide();
    });

    return {
        routing: function (row, from) { open ("Channel routing", [], routingRows (row), from); },
        chain: function (from) { open ("Signal chain", ["Select a stage to move it or change its power state."], chainRows, from); },
        help: function (from) { open ("TORVEL controls", HELP_LINES, helpRows, from); },
        hide: hide,

        // The open routing selects follow the state.
        refresh: function (s)
        {
            routeSelects.forEach (function (entry) { entry.select.value = s.routes[entry.shaper]; });
        }
    };
}
