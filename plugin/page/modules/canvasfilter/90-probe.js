// Tests with one pixel whether the engine's 2-D context filters by itself; where it does not
// (or the page sets TORVEL_FORCE_CANVAS_FILTER), installs the emulation on every 2-D context
// and defines TorvelCanvasFilter.

function nativeCanvasFilterWorks ()
{
    try
    {
        const canvas = document.createElement ("canvas");
        canvas.width = 1;
        canvas.height = 1;
        const context = canvas.getContext ("2d", { willReadFrequently: true });
        context.filter = "brightness(0.5)";
        context.fillStyle = "#ffffff";
        context.fillRect (0, 0, 1, 1);
        const red = context.getImageData (0, 0, 1, 1).data[0];
        return red > 100 && red < 160;
    }
    catch (error)
    {
        return false;
    }
}

function scratchReadBack ()
{
    const context = document.createElement ("canvas").getContext ("2d");

    return function (text)
    {
        context.fillStyle = "#000000";
        context.fillStyle = text;
        return typeof context.fillStyle === "string" ? context.fillStyle : null;
    };
}

if (typeof CanvasRenderingContext2D !== "undefined")
{
    const native = nativeCanvasFilterWorks();

    if (! native || window.TORVEL_FORCE_CANVAS_FILTER)
    {
        const parseFilter = createFilterParser();
        installCanvasFilterEmulation (CanvasRenderingContext2D.prototype, CanvasGradient.prototype, parseFilter, scratchReadBack());
        window.TorvelCanvasFilter = { native: native, parse: parseFilter };
    }
}
