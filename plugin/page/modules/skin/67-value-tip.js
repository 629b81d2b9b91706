// The value tip beside the pointer while a knob is dragged.

function createValueTip (element)
{
    return {
        show: function (text, clientX, clientY)
        {
            const place = valueTipPlace (clientX, clientY, window.innerWidth);
            element.textContent = text;
            element.style.left = place.left + "px";
            element.style.top = place.top + "px";
            element.hidden = false;
        },

        hide: function ()
        {
            element.hidden = true;
        }
    };
}
