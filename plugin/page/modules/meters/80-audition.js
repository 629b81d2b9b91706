// Takes the editor's meter event, re-broadcasts it to the page and publishes TorvelAudition.
const intake = createMeterIntake (performance.now() / 1000);
const listeners = [];
let latest = null;

function notify ()
{
    const snap = intake.snapshot();

    listeners.slice().forEach (function (listener)
    {
        try { listener (snap); }
        catch (error) { console.error ("TORVEL meter listener", error); }
    });
}

window.TorvelNative.on ("torvelMeters", function (payload)
{
    latest = payload;
    const result = intake.take (payload, performance.now() / 1000);

    window.dispatchEvent (new CustomEvent ("torvel-meters", { detail: payload }));
    window.dispatchEvent (new CustomEvent ("torvel-bars", { detail: result.bars }));

    if (result.changed)
        notify();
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
