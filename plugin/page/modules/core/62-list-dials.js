// The list's sliders (pointer drag, wheel, keys, double-click) and value fields.

const listDrag = { active: null };

function currentValue (id)
{
    return pageModel.state().v[id];
}

function wireSlider (node, id)
{
    const param = paramById.get (id);

    node.addEventListener ("pointerdown", function (event)
    {
        if (event.button !== 0 || listDrag.active)
            return;

        if (! pageModel.beginGesture (id))
            return;

        event.preventDefault();
        node.focus ({ preventScroll: true });
        node.setPointerCapture (event.pointerId);
        listDrag.active = { id: id, pointerId: event.pointerId, y: event.clientY, value: currentValue (id) };
    });

    node.addEventListener ("pointermove", function (event)
    {
        const drag = listDrag.active;

        if (! drag || drag.id !== id || event.pointerId !== drag.pointerId)
            return;

        drag.value = draggedValue (param, drag.value, drag.y, event.clientY, event.shiftKey);
        drag.y = event.clientY;
        pageModel.setParam (id, drag.value);
    });

    function release (event)
    {
        const drag = listDrag.active;

        if (! drag || drag.id !== id || event.pointerId !== drag.pointerId)
            return;

        listDrag.active = null;
        pageModel.endGesture();
    }

    node.addEventListener ("pointerup", release);
    node.addEventListener ("pointercancel", release);
    node.addEventListener ("lostpointercapture", release);

    node.addEventListener ("dblclick", function () { pageAction ("resetParam", id); });

    node.addEventListener ("wheel", function (event)
    {
        event.preventDefault();
        // Browsers turn a Shift+wheel roll sideways; it is still the fine vertical roll here.
        const delta = event.deltaY !== 0 || ! event.shiftKey ? event.deltaY : event.deltaX;
        const value = wheeledValue (param, currentValue (id), delta, event.shiftKey);

        if (value !== null)
            pageModel.setParam (id, value);
    }, { passive: false });

    node.addEventListener ("keydown", function (event)
    {
        const value = keyedValue (param, currentValue (id), event.key, event.shiftKey);

        if (value === null || event.altKey || event.ctrlKey || event.metaKey)
            return;

        event.preventDefault();
        pageModel.setParam (id, value);
    });
}

function wireField (field, id)
{
    field.addEventListener ("focus", function ()
    {
        field.value = plainNumber (currentValue (id));
        field.select();
        // WebKit does not bring a field into view when a focus handler selects its text.
        field.scrollIntoView ({ block: "nearest", inline: "nearest" });
    });

    field.addEventListener ("blur", function ()
    {
        const value = parseFieldText (field.value);

        if (value !== null)
            pageModel.setParam (id, value);

        field.value = format (id, currentValue (id));
    });

    field.addEventListener ("keydown", function (event)
    {
        if (event.key === "Enter")
        {
            event.preventDefault();
            field.blur();
        }
        else if (event.key === "Escape")
        {
            // The field is the innermost thing open: Escape ends here.
            event.preventDefault();
            event.stopPropagation();
            field.value = plainNumber (currentValue (id));
            field.blur();
        }
    });
}

// Dials, sliders and fields: all a drag step redraws.
function renderDials (pub)
{
    function fraction (id)
    {
        const p = paramById.get (id);
        return String ((pub.v[id] - p.min) / (p.max - p.min));
    }

    listParts.dials.forEach (function (dial)
    {
        dial.node.style.setProperty ("--p", fraction (dial.inner));

        if (dial.outer)
            dial.node.style.setProperty ("--q", fraction (dial.outer));
    });

    listParts.sliders.forEach (function (slider)
    {
        const value = pub.v[slider.id];

        if (slider.node.getAttribute ("aria-valuenow") !== String (value))
        {
            slider.node.setAttribute ("aria-valuenow", String (value));
            slider.node.setAttribute ("aria-valuetext", format (slider.id, value));
        }
    });

    listParts.fields.forEach (function (field)
    {
        if (document.activeElement !== field.node)
            field.node.value = format (field.id, pub.v[field.id]);
    });

    setText (listParts.inputVal, format ("input", pub.v.input));
}
