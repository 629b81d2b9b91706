// The hotspot half of the faceplate: transparent controls laid over the canvas in percent of the
// plate, so they scale with the window. The renderer builds them once the art has decoded and
// refreshes their places, names and pressed states on every state change and route target change.

const PEAKS_CLEARED = { input: "Peak hold cleared", output: "Peak hold cleared", both: "Peak holds cleared" };

function createHotspots ()
{
    const entries = [];   // { element, layer, box, record, spec }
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
        const spec = entry.spec;
        const state = keyState (entry.layer, s, routeSelections);

        if (state !== undefined)
            element.setAttribute ("aria-pressed", String (state));

        if (spec.kind === "key" && (spec.action === "undo" || spec.action === "redo"))
            element.disabled = ! (spec.action === "undo" ? s.canUndo : s.canRedo);

        if (spec.kind === "circuit")
        {
            const circuit = circuitLabels (s);
            element.value = circuit.value;
            element.setAttribute ("aria-label", circuit.label);
            element.title = circuit.title;
        }

        if (spec.kind === "route")
        {
            const routeKey = routeKeyLabel (spec.row, spec.mode, routeSelections);
            element.disabled = routeKey.disabled;
            label (element, routeKey.text);
        }

        if (spec.kind === "menu" && spec.menu === "routing")
            element.title = routeLabelTitle (spec.row, routeSelections);

        if (spec.kind === "knob")
        {
            const value = s.v[spec.knob];
            element.setAttribute ("aria-valuenow", String (value));
            element.setAttribute ("aria-valuetext", valueText (spec.knob, value));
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

    function makeElement (spec)
    {
        if (spec.kind === "circuit")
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
        button.className = "hot" + ({ knob: " dialhit", display: " valuehit", tile: " stagehit" }[spec.kind] || "");
        label (button, spec.text);
        return button;
    }

    function wire (element, spec, gestures)
    {
        const torvel = window.Torvel;

        switch (spec.kind)
        {
            case "key":
                element.addEventListener ("click", function () { torvel.action (spec.action, spec.payload); });

                if (spec.rightClick)
                {
                    element.addEventListener ("contextmenu", function (event)
                    {
                        event.preventDefault();
                        torvel.action (spec.rightClick);
                    });
                }
                break;

            case "peak":
                element.addEventListener ("click", function () { clearPeaks (spec.which); });
                break;

            case "menu":
                element.addEventListener ("click", function ()
                {
                    if (spec.menu === "routing")
                        menu.routing (spec.row, element);
                    else
                        menu[spec.menu] (element);
                });
                break;

            case "circuit":
                element.addEventListener ("change", function () { torvel.action ("circuit", element.value); });
                break;

            case "knob":
                element.setAttribute ("role", "slider");
                element.setAttribute ("aria-orientation", "vertical");
                element.setAttribute ("aria-valuemin", String (knobRange (spec.knob).min));
                element.setAttribute ("aria-valuemax", String (knobRange (spec.knob).max));
                element.setAttribute ("data-param", spec.knob);
                gestures.knobs.wire (element, spec.knob);
                break;

            case "display":
                element.addEventListener ("click", function () { torvel.action ("editParam", spec.knob); });
                break;

            case "route":
                element.addEventListener ("click", function ()
                {
                    torvel.action ("route", { id: context.shared.routeSelections[spec.row], value: spec.mode });
                });
                break;

            case "tile":
                gestures.tiles.wire (element, spec.stage);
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
            tiles: createTileGestures (torvel, context.slotXs, document.getElementById ("plateCanvas"), document.getElementById ("drag-cursor"))
        };
        menu = createSkinMenu (document.getElementById ("skin-menu"), torvel, { target: setRouteTarget });

        hotspotList().forEach (function (spec)
        {
            const record = context.layerOf (spec.layer);

            if (! record)
                return;

            const element = makeElement (spec);
            element.setAttribute ("data-layer", spec.layer);
            wire (element, spec, gestures);
            entries.push ({ element: element, layer: spec.layer, box: null, record: record, spec: spec });
            container.append (element);
        });

        watchMomentaryKeys (container, context);
        refresh();
    }

    return { build: build, refresh: refresh };
}

const skinHotspots = createHotspots();
