// Element building for the list and the dialogs. Every text from outside goes in as text,
// never as markup.

function el (tag, props, children)
{
    const node = document.createElement (tag);
    const p = props || {};

    Object.keys (p).forEach (function (key)
    {
        const value = p[key];

        if (value === undefined || value === null || value === false)
            return;

        if (key === "text")
            node.textContent = value;
        else if (key === "className")
            node.className = value;
        else if (key === "on")
            Object.keys (value).forEach (function (type) { node.addEventListener (type, value[type]); });
        else if (key === "style")
            Object.keys (value).forEach (function (name) { node.style.setProperty (name, value[name]); });
        else
            node.setAttribute (key, value === true ? "" : String (value));
    });

    (children || []).forEach (function (child)
    {
        if (child !== null && child !== undefined)
            node.appendChild (typeof child === "string" ? document.createTextNode (child) : child);
    });

    return node;
}

function button (text, props)
{
    const p = Object.assign ({ type: "button" }, props || {});
    p.text = text;
    return el ("button", p);
}

// A select in the box that draws its arrow: every engine's own arrow (and the height it
// brings) is switched off by the style sheet, and a select cannot draw one itself.
function selectBox (select)
{
    return el ("span", { className: "selectbox" }, [select]);
}

function setPressed (node, on)
{
    const text = on ? "true" : "false";

    if (node.getAttribute ("aria-pressed") !== text)
        node.setAttribute ("aria-pressed", text);
}

function setText (node, text)
{
    if (node.textContent !== text)
        node.textContent = text;
}
