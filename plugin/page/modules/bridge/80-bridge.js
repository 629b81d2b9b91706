// Starts the page sync, says Hello, blocks the browser's own menu and drops, leaves the control
// list on Escape when it is on top and draws the resize grip. Idle when the page has no editor
// behind it.

function restoreAdda (values, view)
{
    const adda = window.TorvelAdda;

    if (adda && typeof adda.restore === "function")
        adda.restore (values, view);
}

function blockBrowserBehaviour ()
{
    window.addEventListener ("contextmenu", function (event)
    {
        const target = event.target;

        if (! (target && target.closest && target.closest ("input, textarea")))
            event.preventDefault();
    });

    window.addEventListener ("dragover", function (event) { event.preventDefault(); });
    window.addEventListener ("drop", function (event) { event.preventDefault(); });

    document.addEventListener ("keydown", function (event)
    {
        if (escapeCloses (event) !== "controlList")
            return;

        event.preventDefault();
        document.body.classList.remove ("access-controls");
    });
}

function installResizeGrip (call)
{
    const grip = document.createElement ("div");
    let drag = null;
    let frameRequested = false;

    grip.id = "torvel-resize";
    grip.title = "Drag to resize";
    grip.setAttribute ("aria-hidden", "true");
    document.body.appendChild (grip);

    grip.addEventListener ("pointerdown", function (event)
    {
        if (event.button !== 0 || drag)
            return;

        event.preventDefault();
        grip.setPointerCapture (event.pointerId);
        drag = { id: event.pointerId, x: event.screenX, y: event.screenY,
                 width: window.innerWidth, height: window.innerHeight, wanted: window.innerWidth };
        grip.classList.add ("on");
    });

    grip.addEventListener ("pointermove", function (event)
    {
        if (! drag || event.pointerId !== drag.id)
            return;

        drag.wanted = gripWidth (drag.width, drag.height, event.screenX - drag.x, event.screenY - drag.y);

        if (frameRequested)
            return;

        frameRequested = true;
        requestAnimationFrame (function ()
        {
            frameRequested = false;

            if (drag)
                call ("torvelResize", drag.wanted);
        });
    });

    function release (event)
    {
        if (! drag || event.pointerId !== drag.id)
            return;

        call ("torvelResize", drag.wanted);
        drag = null;
        grip.classList.remove ("on");
    }

    grip.addEventListener ("pointerup", release);
    grip.addEventListener ("pointercancel", release);
    grip.addEventListener ("lostpointercapture", release);
}

if (window.TorvelNative.available)
{
    const native = window.TorvelNative;
    const sync = createPageSync (window.Torvel, native.call, restoreAdda);

    sync.start();
    window.TorvelPresetLoaded = Object.freeze (sync.presetLoaded);
    native.on ("torvelState", sync.hostUpdate);
    native.on ("torvelAdda", function (values) { restoreAdda (values); });
    native.on ("torvelView", function (view) { restoreAdda (null, view); });
    sync.hello();
    blockBrowserBehaviour();
    installResizeGrip (native.call);
}
