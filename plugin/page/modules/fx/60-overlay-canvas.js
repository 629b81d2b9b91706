// The overlay canvas #fx-layer: between the plate canvas and the hotspots, covering the plate,
// at the plate's on-screen size times the device pixel ratio, at most twice the layout size.

const MOST_PIXELS_PER_LAYOUT_PIXEL = 2;

// Creates the canvas; calls onResize after every change of its pixel size. Null without a plate.
function createOverlayCanvas (onResize)
{
    const shell = document.getElementById ("plate-shell");
    const plate = document.getElementById ("plateCanvas");

    if (! shell || ! plate)
        return null;

    const canvas = document.createElement ("canvas");
    canvas.id = "fx-layer";
    canvas.setAttribute ("aria-hidden", "true");
    canvas.width = 1;
    canvas.height = 1;
    shell.insertBefore (canvas, document.getElementById ("hotspots"));

    function measure ()
    {
        const rect = plate.getBoundingClientRect();
        const ratio = Math.min (MOST_PIXELS_PER_LAYOUT_PIXEL, window.devicePixelRatio || 1);
        const width = Math.max (1, Math.round (rect.width * ratio));
        const height = Math.max (1, Math.round (rect.height * ratio));

        if (canvas.width !== width || canvas.height !== height)
        {
            canvas.width = width;
            canvas.height = height;
            onResize();
        }
    }

    if (typeof ResizeObserver === "function")
        new ResizeObserver (measure).observe (plate);

    window.addEventListener ("resize", measure);
    measure();
    return { canvas: canvas, context: canvas.getContext ("2d") };
}

// A hotspot's box in plate pixels, from its place in #plate-shell.
function plateBoxOf (element)
{
    const shell = document.getElementById ("plate-shell").getBoundingClientRect();
    const rect = element.getBoundingClientRect();
    const k = shell.width > 0 ? PLATE_W / shell.width : 0;
    return { x: (rect.left - shell.left) * k, y: (rect.top - shell.top) * k, w: rect.width * k, h: rect.height * k };
}

function platePointOf (event)
{
    const shell = document.getElementById ("plate-shell").getBoundingClientRect();
    const k = shell.width > 0 ? PLATE_W / shell.width : 0;
    return { x: (event.clientX - shell.left) * k, y: (event.clientY - shell.top) * k };
}
