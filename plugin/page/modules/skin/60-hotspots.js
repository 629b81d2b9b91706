// The hotspot half of the faceplate: transparent controls laid over the canvas in percent of the
// plate, so they scale with the window. The renderer builds them once the art has decoded and
// refreshes their places, names and pressed states on every state change and route target change.

const PEAKS_CLEARED = { input: "Peak hold cleared", output: "Peak hold cleared", both: "Peak holds cleared" };

function createHotspots ()
{
    const entries = [];   // { element, layer, box, record, behaviour }
    let context = null;   // { layerOf, slotXs, shared, redraw }
    let menu = null;

    function placeAll ()
    {
        const s = context.shared.s;

        entries.forEach (function (entry)
        {
            entry.box = layerBox (entry.record, s.chain, context.slotXs, context.layerOf);
            const place = percentBox (entry.box, PLATE_WIDTH, PLATE_HEIGHT);
            const style = entry.element.style;
            style.left = place.left + "%";
            style.top = place.top + "%";
            style.width = place.width + "%";
            style.height = place.height + "%";
        });
    }

    function label (element, text)
    {
        element.title = text;
        element.setAttribute ("aria-label", text);
    }

    function refreshEntry (entry, s, routeSelections)
    {
        const element = entry.element;
        const behaviour = entry.behaviour;
        const state = keyState (entry.layer, s, routeSelections);

        if (state !== undefined)
            element.setAttribute ("aria-pressed", String (state));

        if (behaviour.kind === "key" && (behaviour.action === "undo" || behaviour.action === "redo"))
            element.disabled = ! (behaviour.action === "undo" ? s.canUndo : s.canRedo);

        if (behaviour.kind === "circuit")
        {
            const circuit = circuitLabels (s);
            element.value = circuit.value;
            element.setAttribute ("aria-label", circuit.label);
            element.title = circuit.title;
        }

        if (behaviour.kind === "route")
        {
            const routeKey = routeKeyLabel (behaviour.row, behaviour.mode, routeSelections);
            element.disabled = routeKey.disabled;
            label (element, routeKey.text);
        }

        if (behaviour.kind === "menu" && behaviour.menu === "routing")
            element.title = routeLabelTitle (behaviour.row, routeSelections);

        if (behaviour.kind === "knob")
        {
            const value = s.v[behaviour.knob];
            element.setAttribute ("aria-valuenow", String (value));
            element.setAttribute ("aria-valuetext", valueText (behaviour.knob, value));
        }
    }

    function refresh ()
    {
        if (context === null)
            return;

        const s = context.shared.s;
        placeAll();
        entries.forEach (function (entry) { refreshEntry (entry, s, context.shared.routeSelections); });

        if (menu !== null)
            menu.refresh (s);
    }

    function setRouteTarget (row, shaper)
    {
        if (context.shared.routeSelections[row] === shaper)
            return;

        context.shared.routeSelections[row] = shaper;
        refresh();
        context.redraw();
    }

    function clearPeaks (which)
    {
        if (window.TorvelAudition)
            window.TorvelAudition.clearPeaks (which);

        const live = document.getElementById ("skin-live");
        live.textContent = PEAKS_CLEARED[which];
    }

    function makeElement (behaviour)
    {
        if (behaviour.kind === "circuit")
        {
            const select = document.createElement ("select");
            select.className = "hot circuithit";

            CIRCUIT_OPTIONS.forEach (function (letter)
            {
                const option = document.createElement ("option");
                option.value = letter;
                option.textContent = "Circuit " + letter;
                select.append (option);
            });

            return select;
        }

        const button = document.createElement ("button");
        button.type = "button";
        button.className = "hot" + ({ knob: " dialhit", display: " valuehit", tile: " stagehit" }[behaviour.kind] || "");
        label (button, behaviour.text);
        return button;
    }

    function wire (element, behaviour, gestures)
    {
        const torvel = window.Torvel;

        switch (behaviour.kind)
        {
            case "key":
                element.addEventListener ("click", function () { torvel.action (behaviour.action, behaviour.payload); });

                if (behaviour.rightClick)
                {
                    element.addEventListener ("contextmenu", function (event)
                    {
                        event.preventDefault();
                        torvel.action (behaviour.rightClick);
                    });
                }
                break;

            case "peak":
                element.addEventListener ("click", function () { clearPeaks (behaviour.which); });
                break;

            case "menu":
                element.addEventListener ("click", function ()
                {
                    if (behaviour.menu === "routing")
                        menu.routing (behaviour.row, element);
                    else
                        menu[behaviour.menu] (element);
                });
                break;

            case "circuit":
                element.addEventListener ("change", function () { torvel.action ("circuit", element.value); });
                break;

            case "knob":
                element.setAttribute ("role", "slider");
                element.setAttribute ("aria-orientation", "vertical");
                element.setAttribute ("aria-valuemin", String (knobRange (behaviour.knob).min));
                element.setAttribute ("aria-valuemax", String (knobRange (behaviour.knob).max));
                element.setAttribute ("data-param", behaviour.knob);
                gestures.knobs.wire (element, behaviour.knob);
                break;

            case "display":
                element.addEventListener ("click", function () { torvel.action ("editParam", behaviour.knob); });
                break;

            case "route":
                element.addEventListener ("click", function ()
                {
                    torvel.action ("route", { id: context.shared.routeSelections[behaviour.row], value: behaviour.mode });
                });
                break;

            case "tile":
                gestures.tiles.wire (element, behaviour.stage);
                break;
        }
    }

    // Built once, after the art has decoded; never removed.
    function build (given)
    {
        if (context !== null)
            return;

        context = given;
        const container = document.getElementById ("hotspots");
        const torvel = window.Torvel;
        const owner = createGestureOwner (torvel);
        const gestures = {
            knobs: createKnobGestures (torvel, owner, createValueTip (document.getElementById ("stage-tip"))),
            tiles: createTileGestures (torvel, context.slotXs, context.layerOf, document.getElementById ("plateCanvas"),
                                       document.getElementById ("drag-cursor"))
        };
        menu = createSkinMenu (document.getElementById ("skin-menu"), torvel, { target: setRouteTarget });

        hotspotList().forEach (function (behaviour)
        {
            const record = context.layerOf (behaviour.layer);

            if (! record)
                return;

            const element = makeElement (behaviour);
            element.setAttribute ("data-layer", behaviour.layer);
            wire (element, behaviour, gestures);
            entries.push ({ element: element, layer: behaviour.layer, box: null, record: record, behaviour: behaviour });
            container.append (element);
        });

        watchMomentaryKeys (container, context);
        refresh();
    }

    return { build: build, refresh: refresh };
}

const skinHotspots = createHotspots();
