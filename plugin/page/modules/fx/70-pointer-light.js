// Pointer input on the faceplate's hotspots that lights the overlay: hover and grab on knobs,
// reset rings, presses on keys, and a bloom each time a key's pressed state changes (also the
// first time it is set, so every key that is on blooms when the hotspots are built).

// The knob a hotspot element turns, or null.
function knobOfHotspot (element)
{
    const hit = element && element.closest ? element.closest (".dialhit") : null;

    if (! hit)
        return null;

    const named = hit.getAttribute ("data-param");

    if (named)
        return named;

    const layer = hit.getAttribute ("data-layer") || "";
    return layer.replace (/-(cap|ring)$/, "");
}

// fx: {motion, presses, flashes, blooms, reduced(), wake(), dials}
function watchHotspots (hotspots, fx)
{
    hotspots.addEventListener ("pointerover", function (event)
    {
        const knob = knobOfHotspot (event.target);

        if (knob !== null)
        {
            fx.motion.setHover (knob, true);
            fx.wake();
        }
    });

    hotspots.addEventListener ("pointerout", function (event)
    {
        const knob = knobOfHotspot (event.target);
        const hit = event.target.closest (".dialhit");

        if (knob !== null && ! (event.relatedTarget && hit.contains (event.relatedTarget)))
        {
            fx.motion.setHover (knob, false);
            fx.wake();
        }
    });

    hotspots.addEventListener ("pointerdown", function (event)
    {
        if (event.button !== 0)
            return;

        const knob = knobOfHotspot (event.target);

        if (knob !== null)
        {
            if (! event.ctrlKey)
            {
                fx.motion.grab (knob);
                fx.wake();
            }

            return;
        }

        const key = event.target.closest (".hot");

        if (! key || key.disabled || fx.reduced())
            return;

        const point = platePointOf (event);
        fx.presses.push ({ box: plateBoxOf (key), x: point.x, y: point.y, start: performance.now(), released: 0, pointerId: event.pointerId });
        fx.wake();
    }, true);

    hotspots.addEventListener ("dblclick", function (event)
    {
        const knob = knobOfHotspot (event.target);

        if (knob !== null && fx.dials[knob])
        {
            fx.flashes.push ({ dial: fx.dials[knob], start: performance.now() });
            fx.wake();
        }
    });

    function releaseAll (event)
    {
        let changed = fx.motion.releaseAll();

        if (event && event.pointerId !== undefined)
            fx.presses.forEach (function (press)
            {
                if (press.pointerId === event.pointerId && ! press.released)
                {
                    press.released = performance.now();
                    changed = true;
                }
            });

        if (changed)
            fx.wake();
    }

    hotspots.addEventListener ("lostpointercapture", releaseAll);
    window.addEventListener ("pointerup", releaseAll, true);
    window.addEventListener ("pointercancel", releaseAll, true);
    window.addEventListener ("blur", function () { releaseAll (null); });

    watchPressedKeys (hotspots, fx);
}

function watchPressedKeys (hotspots, fx)
{
    const seen = new WeakMap();

    function check (element)
    {
        if (! element.hasAttribute || ! element.hasAttribute ("aria-pressed") || element.closest (".dialhit"))
            return;

        const value = element.getAttribute ("aria-pressed");

        if (seen.get (element) === value)
            return;

        seen.set (element, value);

        // A key switched off blooms with no light, and with reduced motion none is drawn.
        if (value === "true" && ! fx.reduced())
        {
            fx.blooms.push ({ box: plateBoxOf (element), plate: false, start: performance.now() });
            fx.wake();
        }
    }

    new MutationObserver (function (records)
    {
        records.forEach (function (record)
        {
            if (record.type === "attributes")
                check (record.target);
            else
                record.addedNodes.forEach (function (node)
                {
                    if (node.nodeType !== 1)
                        return;

                    check (node);
                    node.querySelectorAll ("[aria-pressed]").forEach (check);
                });
        });
    }).observe (hotspots, { subtree: true, childList: true, attributes: true, attributeFilter: ["aria-pressed"] });
}
