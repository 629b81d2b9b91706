// Where the Presets dialog hangs: under the preset display, as tall as the room below it
// allows, or over the whole window height when that room is too short. Pure: pixels of the
// window in, pixels out.

const DROP_GAP_PX = 8;
const DROP_MARGIN_PX = 12;
const DROP_LEAST_ROOM_PX = 320;
const DROP_EDGE_PX = 8;

// anchor: {bottom, centre} of the preset display's hotspot in window pixels.
function dropPlacement (anchor, dialogWidth, windowWidth, windowHeight)
{
    let top = Math.round (anchor.bottom + DROP_GAP_PX);
    let maxHeight = windowHeight - top - DROP_MARGIN_PX;

    if (maxHeight < DROP_LEAST_ROOM_PX)
    {
        top = DROP_MARGIN_PX;
        maxHeight = windowHeight - 2 * DROP_MARGIN_PX;
    }

    const left = Math.round (Math.max (DROP_EDGE_PX, Math.min (anchor.centre - dialogWidth / 2, windowWidth - DROP_EDGE_PX - dialogWidth)));
    return { top: top, left: left, maxHeight: maxHeight };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { dropPlacement };
}
