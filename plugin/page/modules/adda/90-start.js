// Starts the screen: its elements and hotspots at once, its pictures as they decode; opening
// and closing it; restoring the processor's values and view; and the global TorvelAdda.

(function startAddaScreen ()
{
    const manifest = JSON.parse (document.getElementById ("torvel-art").textContent);
    const layersById = {};
    manifest.layers.forEach (function (layer) { layersById[layer.id] = layer; });
    const tileBoxes = FLOW_TILES.map (function (tile)
    {
        const layer = layersById["chain-" + tile.stage];
        return { x: layer.x, y: layer.y - SCREEN_TOP_ON_PLATE, w: layer.width, h: layer.height };
    });

    addaState.dialGeometry = { bond: manifest.knobRendering.dials.bond, blend: manifest.knobRendering.dials.blend };

    const native = window.TorvelNative;
    const call = function () { native.call.apply (null, arguments); };
    const elements = buildScreenElements();
    const controls = createScreenControls (elements, tileBoxes, call);
    const faceplate = createFaceplateCover (layersById);
    let switchTimer = null;

    controls.build();

    function setOpen (open, animated)
    {
        if (open === addaState.open)
            return;

        const shell = elements.shell;
        addaState.open = open;
        shell.classList.toggle ("adda-open", open);
        elements.screen.setAttribute ("data-state", open ? "open" : "closed");
        elements.screen.setAttribute ("aria-hidden", open ? "false" : "true");
        elements.key.setAttribute ("aria-expanded", open ? "true" : "false");

        // The focus leaves the screen with it, for the key that opens it again; the closed
        // screen is out of the keyboard's reach, the faceplate it covered back in it.
        if (! open && elements.screen.contains (document.activeElement))
            elements.key.focus ({ preventScroll: true });

        elements.screen.toggleAttribute ("inert", ! open);
        faceplate.cover (open);

        if (animated)
        {
            shell.classList.remove ("adda-switch");
            void shell.offsetWidth;
            shell.classList.add ("adda-switch");
            clearTimeout (switchTimer);
            switchTimer = setTimeout (function () { shell.classList.remove ("adda-switch"); }, SWITCH_CLASS_MS);
        }
        else
        {
            shell.classList.add ("adda-instant");
            requestAnimationFrame (function () { shell.classList.remove ("adda-instant"); });
        }

        if (open)
            controls.onOpen();
        else
            controls.onClose();

        controls.drawNow();

        if (animated)
            call ("torvelView", open ? "adda" : "main");
    }

    function restore (values, view)
    {
        if (values !== null && typeof values === "object")
        {
            Object.keys (values).forEach (function (id)
            {
                if (! Object.prototype.hasOwnProperty.call (ADDA_PARAM_BY_ID, id) || id === controls.gestureId())
                    return;

                const value = restoredValue (ADDA_PARAM_BY_ID[id], values[id]);

                if (value !== undefined)
                    addaState.values[id] = value;
            });
        }

        if (view !== undefined && view !== null)
            setOpen (view === "adda", false);

        controls.refresh();
        controls.requestDraw();
        controls.wake();
    }

    function values ()
    {
        const out = {};
        ADDA_PARAMS.forEach (function (p)
        {
            if (PRESET_EXCLUDED_IDS.indexOf (p.id) < 0)
                out[p.id] = addaState.values[p.id];
        });
        return out;
    }

    elements.key.addEventListener ("click", function () { setOpen (! addaState.open, true); });

    // Only when nothing lies over the screen: a panel, list or dialog over it closes first.
    document.addEventListener ("keydown", function (event)
    {
        if (escapeCloses (event) !== "addaScreen")
            return;

        event.preventDefault();
        setOpen (false, true);
    });

    window.addEventListener ("torvel-meters", function (event) { controls.takeMeterPayload (event.detail); });

    window.TorvelAdda = Object.freeze ({
        restore: restore,
        values: values,
        open: function () { setOpen (true, true); },
        close: function () { setOpen (false, true); },
        get isOpen () { return addaState.open; }
    });

    loadScreenArt (manifest).then (function (art)
    {
        addaState.pictures = art.pictures;
        addaState.materials = art.materials;
        addaState.ready = true;
        controls.drawNow();
    }).catch (function (error)
    {
        console.error ("AD/DA art", error);
    });
}) ();
