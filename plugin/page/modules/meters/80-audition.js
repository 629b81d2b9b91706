// Takes the editor's meter event, re-broadcasts it to the page and publishes TorvelAudition.
//
// The editor sends the meters on every tick of its 30 Hz timer, but leaves out a payload that
// repeats the last one with no level or bar in it: all it would do is let the bars fall on (and
// nothing at all once they are dark). While they fall with nothing fresh, the intake moves them
// on itself on the editor's tick, so they fall, and go dark, exactly as they would with every
// payload; the next payload that comes takes over.
const EDITOR_TICK_MS = 33;   // the editor's timer at 30 Hz, as the framework counts it
const intake = createMeterIntake (performance.now() / 1000);
const listeners = [];
let latest = null;
let fallOn = null;

function notify ()
{
    const snap = intake.snapshot();

    listeners.slice().forEach (function (listener)
    {
        try { listener (snap); }
        catch (error) { console.error ("TORVEL meter listener", error); }
    });
}

// A tick whose payload the editor left out: only the bars move (nothing else on the page
// changes with such a payload).
function fallOnTick ()
{
    fallOn = null;
    const result = intake.fall (performance.now() / 1000);
    window.dispatchEvent (new CustomEvent ("torvel-bars", { detail: result.bars }));
    keepFalling (result);
}

function keepFalling (result)
{
    if (result.falling)
        fallOn = setTimeout (fallOnTick, EDITOR_TICK_MS);
}

window.TorvelNative.on ("torvelMeters", function (payload)
{
    clearTimeout (fallOn);
    latest = payload;
    const result = intake.take (payload, performance.now() / 1000);

    window.dispatchEvent (new CustomEvent ("torvel-meters", { detail: payload }));
    window.dispatchEvent (new CustomEvent ("torvel-bars", { detail: result.bars }));

    if (result.changed)
        notify();

    keepFalling (result);
});

function clearPeaks (which)
{
    const side = which === undefined ? "both" : which;
    window.TorvelNative.call ("torvelClearPeak", side);
    intake.clearHolds (side);
    notify();
}

function subscribe (listener)
{
    if (typeof listener !== "function")
        return function () {};

    listeners.push (listener);

    try { listener (intake.snapshot()); }
    catch (error) { console.error ("TORVEL meter listener", error); }

    return function ()
    {
        const at = listeners.indexOf (listener);

        if (at >= 0)
            listeners.splice (at, 1);
    };
}

window.TorvelAudition = Object.freeze ({
    clearPeaks: clearPeaks,
    subscribe: subscribe,
    get state () { return intake.snapshot(); },
    get latest () { return latest; }
});
