// The screen's controls: invisible buttons over the canvas that turn pointer, wheel and keys
// into parameter values, send each changed value, hold at most one host gesture at a time and
// never leave one open; the value tip; and the frame loop that glides knobs and needles.

const TIP_HIDE_MS = 1100;

function createScreenControls (elements, tileBoxes, call)
{
    const hotspots = [];
    let screenGesture = null;
    let drag = null;
    const wheel = { id: null, last: 0, timer: null };
    let tipTimer = null;
    let drawRequest = null;
    let loopRequest = null;
    let loopLast = 0;
    let glideRequest = null;
    let glideLast = 0;
    let meterTextKey = "";

    // ---- drawing ------------------------------------------------------------------------

    function drawNow ()
    {
        if (! addaState.ready)
            return;

        if (addaState.open)
            drawWholeScreen (elements.context, tileBoxes, performance.now());

        drawKeyCanvas (elements.keyContext);
    }

    function requestDraw ()
    {
        if (drawRequest !== null || ! addaState.ready)
            return;

        drawRequest = requestAnimationFrame (function ()
        {
            drawRequest = null;
            drawNow();
        });
    }

    // ---- the frame loop: knobs, lights, rings, ripples ------------------------------------

    function frame (now)
    {
        loopRequest = null;
        const dt = frameSeconds (now - loopLast);
        const reduced = reducedMotion();
        let busy = false;
        loopLast = now;

        ADDA_KNOBS.forEach (function (knob)
        {
            const param = ADDA_PARAM_BY_ID[knob.id];

            if (stepKnob (addaState.motion[knob.id], addaState.values[knob.id], dt, addaSpan (param), reduced))
                busy = true;
        });

        addaState.rings = addaState.rings.filter (function (ring) { return now - ring.start < RING_MS; });
        addaState.ripples = addaState.ripples.filter (function (ripple) { return ! rippleDone (ripple, now); });
        busy = busy || addaState.rings.length > 0 || addaState.ripples.length > 0;

        if (drawRequest !== null)
        {
            cancelAnimationFrame (drawRequest);
            drawRequest = null;
        }

        drawNow();

        if (busy)
            loopRequest = requestAnimationFrame (frame);
    }

    function wake ()
    {
        if (loopRequest !== null)
            return;

        loopLast = performance.now();
        loopRequest = requestAnimationFrame (frame);
    }

    // ---- needles ------------------------------------------------------------------------

    function meterTexts ()
    {
        const m = addaState.meters;
        return converterStatusText (m) + "|" + limiterGrText (m.ceil) + "|" + m.factor;
    }

    function glide ()
    {
        glideRequest = null;
        const now = performance.now();
        const dt = Math.min (0.1, (now - glideLast) / 1000);
        let moved = false;
        let settled = true;
        glideLast = now;

        ["elop", "fet"].forEach (function (key)
        {
            const target = addaState.meters[key];
            const before = addaState.needles[key];
            let next = glideNeedle (before, target, dt);

            // Within a hundredth of a dB the needle is where it belongs: it rests there.
            if (needleSettled (next, target))
                next = target;
            else
                settled = false;

            addaState.needles[key] = next;
            moved = moved || next !== before;
        });

        const texts = meterTexts();

        if (moved || texts !== meterTextKey)
        {
            meterTextKey = texts;
            requestDraw();
        }

        if (! settled && glideRequest === null && addaState.open)
            glideRequest = requestAnimationFrame (glide);
    }

    function takeMeterPayload (payload)
    {
        addaState.meters = takeMeters (payload);

        if (addaState.open && glideRequest === null)
            glide();
    }

    // ---- sending --------------------------------------------------------------------------

    function showTip (id)
    {
        const param = ADDA_PARAM_BY_ID[id];
        elements.tip.textContent = param.name + " \u00b7 " + addaValueText (param, addaState.values[id]);
        elements.tip.hidden = false;
        clearTimeout (tipTimer);
        tipTimer = setTimeout (function () { elements.tip.hidden = true; }, TIP_HIDE_MS);
    }

    function send (id, wanted)
    {
        const param = ADDA_PARAM_BY_ID[id];
        const value = snappedValue (param, wanted);

        if (value === addaState.values[id])
            return;

        addaState.values[id] = value;
        call ("torvelSetParam", id, value);
        refresh();
        requestDraw();
        showTip (id);
        wake();
    }

    // ---- host gestures: at most one, never left open ---------------------------------------

    function beginGesture (id)
    {
        screenGesture = id;
        call ("torvelGesture", "begin", id);
    }

    function endGesture (id)
    {
        if (screenGesture !== id)
            return;

        screenGesture = null;
        call ("torvelGesture", "end", id);
    }

    function endWheelBurst ()
    {
        clearTimeout (wheel.timer);
        wheel.timer = null;

        if (wheel.id !== null)
            endGesture (wheel.id);

        wheel.id = null;
    }

    function endDrag ()
    {
        if (drag === null)
            return;

        const ended = drag;
        drag = null;
        addaState.motion[ended.id].grab = false;

        if (ended.element.hasPointerCapture && ended.element.hasPointerCapture (ended.pointerId))
            ended.element.releasePointerCapture (ended.pointerId);

        endGesture (ended.id);
        wake();
    }

    function releaseGrabs ()
    {
        ADDA_KNOBS.forEach (function (knob) { addaState.motion[knob.id].grab = false; });
        wake();
    }

    // ---- hotspots -------------------------------------------------------------------------

    function hotspot (x, y, w, h, className, labelText)
    {
        const button = makeElement ("button", null, { type: "button", class: className, "aria-label": labelText });
        placeInPercent (button, x, y, w, h, SCREEN_WIDTH, SCREEN_HEIGHT);
        elements.hot.append (button);
        return button;
    }

    // A pointer position in screen pixels.
    function screenPoint (event)
    {
        const r = elements.canvas.getBoundingClientRect();
        const scale = r.width > 0 ? SCREEN_WIDTH / r.width : 0;
        return [(event.clientX - r.left) * scale, (event.clientY - r.top) * scale];
    }

    function knobHotspot (knob)
    {
        const param = ADDA_PARAM_BY_ID[knob.id];
        const dial = addaState.dialGeometry[knob.material];
        const r = dial.trackRadii[0] + dial.trackWidth + 6;
        const button = hotspot (knob.centre[0] - r, knob.centre[1] - r, 2 * r, 2 * r, "adda-hit dial", param.name);
        const motion = addaState.motion[knob.id];

        button.setAttribute ("role", "slider");
        button.setAttribute ("aria-orientation", "vertical");
        button.setAttribute ("aria-valuemin", String (param.kind === "C" ? 0 : param.min));
        button.setAttribute ("aria-valuemax", String (param.kind === "C" ? param.choices.length - 1 : param.max));
        button.dataset.param = knob.id;

        button.addEventListener ("pointerenter", function () { motion.hoverTo = 1; showTip (knob.id); wake(); });
        button.addEventListener ("pointerleave", function () { motion.hoverTo = 0; wake(); });

        button.addEventListener ("pointerdown", function (event)
        {
            if (event.button !== 0)
                return;

            event.preventDefault();

            // One drag at a time: another pointer pressing while one drags is refused, so the
            // open gesture stays the only one and is ended by its own release.
            if (drag !== null)
                return;

            endWheelBurst();

            try { button.setPointerCapture (event.pointerId); }
            catch (error) { /* a pointer the browser no longer tracks: the drag still works without capture */ }

            drag = { id: knob.id, pointerId: event.pointerId, y: event.clientY, value: addaState.values[knob.id], element: button };
            beginGesture (knob.id);

            if (! event.ctrlKey)
            {
                motion.grab = true;
                motion.act = 1;
                wake();
            }
        });

        const follow = function (event)
        {
            if (drag === null || drag.pointerId !== event.pointerId || drag.id !== knob.id)
                return;

            const dy = screenPixels (drag.y - event.clientY, elements.canvas.getBoundingClientRect().height);
            send (knob.id, draggedTarget (param, drag.value, dy, event.shiftKey));
        };

        button.addEventListener ("pointermove", follow);

        const release = function (event)
        {
            if (drag === null || drag.pointerId !== event.pointerId || drag.id !== knob.id)
                return;

            // The release's own position is where the user let go: a move the engine coalesced
            // into it still counts. A cancel or a lost capture keeps the last value.
            if (event.type === "pointerup")
                follow (event);

            endDrag();
        };

        button.addEventListener ("pointerup", release);
        button.addEventListener ("pointercancel", release);
        button.addEventListener ("lostpointercapture", release);

        button.addEventListener ("wheel", function (event)
        {
            event.preventDefault();

            if (! event.deltaY)
                return;

            const now = performance.now();

            if (wheel.id === knob.id && now - wheel.last < WHEEL_MIN_INTERVAL_MS)
                return;

            if (wheel.id !== null && wheel.id !== knob.id)
                endWheelBurst();

            if (screenGesture === null)
            {
                wheel.id = knob.id;
                beginGesture (knob.id);
            }

            wheel.last = now;
            clearTimeout (wheel.timer);
            wheel.timer = setTimeout (endWheelBurst, WHEEL_BURST_END_MS);
            send (knob.id, wheeledTarget (param, addaState.values[knob.id], event.deltaY, event.shiftKey));
        }, { passive: false });

        button.addEventListener ("keydown", function (event)
        {
            const target = keyedTarget (param, addaState.values[knob.id], event.key, event.shiftKey);

            if (target === null)
                return;

            event.preventDefault();
            send (knob.id, target);
        });

        button.addEventListener ("dblclick", function ()
        {
            send (knob.id, param.def);
            addaState.rings.push ({ id: knob.id, start: performance.now() });
            wake();
        });

        return { element: button, knob: knob };
    }

    function keyHotspot (key)
    {
        const param = ADDA_PARAM_BY_ID[key.id];
        const button = hotspot (key.x, key.y, key.w, key.h, "adda-hit key", key.value === null ? param.name : param.name + " " + key.label);

        button.addEventListener ("click", function () { send (key.id, keyClickTarget (key, addaState.values)); });

        button.addEventListener ("pointerdown", function (event)
        {
            if (event.button !== 0 || reducedMotion())
                return;

            const p = screenPoint (event);
            addaState.ripples.push ({ box: key, px: p[0], py: p[1], start: performance.now(), release: 0, pointerId: event.pointerId });
            wake();
        });

        return { element: button, key: key };
    }

    function tileHotspot (tile, box)
    {
        const button = hotspot (box.x, box.y, box.w, box.h, "adda-hit tile", tile.name);

        if (tile.name === "INPUT")
            button.disabled = true;

        button.addEventListener ("click", function ()
        {
            const target = tileClickTarget (tile.name, addaState.values);

            if (target !== null)
                send (target[0], target[1]);
        });

        return { element: button };
    }

    // aria values and pressed states after every change.
    function refresh ()
    {
        hotspots.forEach (function (h)
        {
            if (h.knob)
            {
                const param = ADDA_PARAM_BY_ID[h.knob.id];
                h.element.setAttribute ("aria-valuenow", String (addaState.values[h.knob.id]));
                h.element.setAttribute ("aria-valuetext", addaValueText (param, addaState.values[h.knob.id]));
            }
            else if (h.key)
            {
                h.element.setAttribute ("aria-pressed", keyIsOn (h.key, addaState.values) ? "true" : "false");
            }
        });
    }

    function build ()
    {
        ADDA_KNOBS.forEach (function (knob) { hotspots.push (knobHotspot (knob)); });
        ADDA_KEYS.forEach (function (key) { hotspots.push (keyHotspot (key)); });
        FLOW_TILES.forEach (function (tile, i) { hotspots.push (tileHotspot (tile, tileBoxes[i])); });
        refresh();

        const releaseRipples = function (event)
        {
            const now = performance.now();
            addaState.ripples.forEach (function (ripple)
            {
                if (ripple.release === 0 && ripple.pointerId === event.pointerId)
                    ripple.release = now;
            });
            releaseGrabs();
        };

        window.addEventListener ("pointerup", releaseRipples);
        window.addEventListener ("pointercancel", releaseRipples);
        window.addEventListener ("blur", function ()
        {
            endDrag();
            endWheelBurst();
            addaState.ripples.forEach (function (ripple) { if (ripple.release === 0) ripple.release = performance.now(); });
            releaseGrabs();
        });
    }

    // A screen that closes ends whatever its controls hold.
    function onClose ()
    {
        endDrag();
        endWheelBurst();
        ADDA_KNOBS.forEach (function (knob) { addaState.motion[knob.id].hoverTo = 0; });
        elements.tip.hidden = true;
        wake();
    }

    function onOpen ()
    {
        glideLast = performance.now();
        glide();
    }

    return {
        build: build, refresh: refresh, requestDraw: requestDraw, drawNow: drawNow, wake: wake, onOpen: onOpen, onClose: onClose,
        takeMeterPayload: takeMeterPayload, gestureId: function () { return screenGesture; }
    };
}
