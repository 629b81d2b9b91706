// A knob hotspot's gestures: drag, wheel, keys, double-click reset and right-click edit. A drag
// and a wheel gesture each hold one host gesture through the owner and end only their own; a
// cancelled or lost pointer and a window losing focus end a drag like a release does.

// Shared by every knob: the one wheel gesture and the running drags (one per knob).
function createKnobGestures (torvel, owner, tip)
{
    const wheel = { knob: null, token: null, lastStepMs: 0, timer: null };
    const drags = new Map();   // knob -> { token, pointerId, lastY, accumulated, element }

    function valueOf (knob)
    {
        return torvel.getState().v[knob];
    }

    function closeWheel ()
    {
        if (wheel.timer !== null)
            clearTimeout (wheel.timer);

        const token = wheel.token;
        wheel.knob = null;
        wheel.token = null;
        wheel.timer = null;
        owner.release (token);
    }

    function endDrag (knob)
    {
        const drag = drags.get (knob);

        if (! drag)
            return;

        drags.delete (knob);
        owner.release (drag.token);
        tip.hide();

        if (drag.element.hasPointerCapture && drag.element.hasPointerCapture (drag.pointerId))
            drag.element.releasePointerCapture (drag.pointerId);
    }

    function startDrag (element, knob, event)
    {
        if (event.button !== 0 || drags.has (knob))
            return;

        if (wheel.knob !== null)
            closeWheel();

        const token = { knob: knob };

        if (! owner.claim (token, knob))
            return;

        event.preventDefault();
        element.focus ({ preventScroll: true });

        try
        {
            element.setPointerCapture (event.pointerId);
        }
        catch (error)
        {
            // A pointer that is already gone: the drag ends at once.
            owner.release (token);
            return;
        }

        drags.set (knob, { token: token, pointerId: event.pointerId, lastY: event.clientY, accumulated: valueOf (knob), element: element });
        tip.show (valueText (knob, valueOf (knob)), event.clientX, event.clientY);
    }

    function moveDrag (knob, event)
    {
        const drag = drags.get (knob);

        if (! drag || drag.pointerId !== event.pointerId)
            return;

        drag.accumulated = draggedKnobValue (knobRange (knob), drag.accumulated, drag.lastY, event.clientY, event.shiftKey);
        drag.lastY = event.clientY;
        torvel.setParam (knob, drag.accumulated);
        tip.show (valueText (knob, valueOf (knob)), event.clientX, event.clientY);
    }

    function pointerEnds (knob, event)
    {
        const drag = drags.get (knob);

        if (! drag || drag.pointerId !== event.pointerId)
            return;

        // The release's own position is where the user let go: a move the engine coalesced
        // into it still counts. A cancel or a lost capture keeps the last value.
        if (event.type === "pointerup" && event.clientY !== drag.lastY)
            moveDrag (knob, event);

        endDrag (knob);
    }

    function onWheel (knob, event)
    {
        if (event.deltaY === 0)
            return;

        event.preventDefault();
        const now = performance.now();

        // A wheel gesture that something else closed (any action does) is over.
        if (wheel.knob !== null && ! owner.holds (wheel.token))
            closeWheel();

        if (wheel.knob === knob && ! wheelStepDue (wheel.lastStepMs, now))
            return;

        if (wheel.knob !== knob)
        {
            if (wheel.knob !== null)
                closeWheel();

            const token = { knob: knob, wheel: true };

            // Refused while another gesture is open: the step below still happens, inside that
            // gesture, and this wheel holds nothing it could end later.
            if (owner.claim (token, knob))
            {
                wheel.knob = knob;
                wheel.token = token;
            }
        }

        wheel.lastStepMs = now;

        if (wheel.timer !== null)
            clearTimeout (wheel.timer);

        wheel.timer = wheel.knob === null ? null : setTimeout (closeWheel, WHEEL_CLOSE_MS);

        const next = wheeledKnobValue (valueOf (knob), event.deltaY, event.shiftKey);

        if (next !== null)
            torvel.setParam (knob, next);
    }

    function onKey (knob, event)
    {
        const result = keyedKnob (knobRange (knob), valueOf (knob), event.key, event.shiftKey);

        if (result === null)
            return;

        event.preventDefault();

        if (result.edit)
            torvel.action ("editParam", knob);
        else
            torvel.setParam (knob, result.value);
    }

    function wire (element, knob)
    {
        element.addEventListener ("pointerdown", function (event) { startDrag (element, knob, event); });
        element.addEventListener ("pointermove", function (event) { moveDrag (knob, event); });
        ["pointerup", "pointercancel", "lostpointercapture"].forEach (function (type)
        {
            element.addEventListener (type, function (event) { pointerEnds (knob, event); });
        });
        element.addEventListener ("wheel", function (event) { onWheel (knob, event); }, { passive: false });
        element.addEventListener ("keydown", function (event) { onKey (knob, event); });
        element.addEventListener ("dblclick", function () { torvel.action ("resetParam", knob); });
        element.addEventListener ("contextmenu", function (event)
        {
            event.preventDefault();
            torvel.action ("editParam", knob);
        });
    }

    // A window that loses focus mid-drag gets no release: every running drag ends here.
    window.addEventListener ("blur", function ()
    {
        Array.from (drags.keys()).forEach (endDrag);
    });

    return { wire: wire };
}
