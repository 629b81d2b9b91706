// Starts the overlay: reads the dial and meter art, creates the canvas, listens to the page
// state, the LED bars and the hotspots, and publishes TorvelFx. The frame loop runs only while
// something moves, waits or fades; idle, no animation frame is requested. A frame repaints only
// what changed since the last one painted, and LED bars that would paint the same pixels
// request no frame at all.

const VEIL_TAU_SECONDS = 0.16;
const VEIL_SNAP = 0.003;

function readBlock (id)
{
    const block = document.getElementById (id);

    try { return block ? JSON.parse (block.textContent) : null; }
    catch (error) { console.error ("TORVEL motion overlay: block " + id, error); return null; }
}

function startMotion ()
{
    const dials = readBlock ("torvel-dials") || {};
    const meterArt = readBlock ("torvel-meter-art") || { ticks: [], segs: {} };
    const reducedQuery = typeof window.matchMedia === "function" ? window.matchMedia ("(prefers-reduced-motion: reduce)") : null;
    const reduced = function () { return reducedQuery !== null && reducedQuery.matches; };
    const motion = createKnobMotion (dials);
    const ticks = Array.isArray (meterArt.ticks) ? meterArt.ticks : [];
    const segs = meterArt.segs && typeof meterArt.segs === "object" ? meterArt.segs : {};
    const columns = {};
    const ledPictures = {};
    let pendingFrame = null;
    let lastFrameAt = 0;
    let painted = null;
    let paintedBars = null;

    Object.keys (LED_COLUMN_SIDES).forEach (function (side) { columns[side] = ticks.length >= 2 ? buildLedColumn (segs, ticks, LED_COLUMN_SIDES[side]) : []; });

    const scene = {
        veil: 0, veilTarget: 0, bypass: null, bars: null, columns: columns, ticks: ticks, ledPictures: ledPictures,
        introAt: null, knobs: motion.knobs, flashes: [], presses: [], blooms: [], reducedMotion: false
    };

    const overlay = createOverlayCanvas (wake);

    function alive (knobsAlive)
    {
        return knobsAlive || scene.veil !== scene.veilTarget || scene.presses.length > 0 || scene.blooms.length > 0 || scene.flashes.length > 0;
    }

    function frame ()
    {
        pendingFrame = null;
        const now = performance.now();
        const seconds = frameSeconds (now - lastFrameAt);
        lastFrameAt = now;
        scene.reducedMotion = reduced();

        const knobs = motion.step (seconds, now, scene.reducedMotion);
        scene.introAt = motion.introAt;
        scene.veil = approach (scene.veil, scene.veilTarget, seconds, VEIL_TAU_SECONDS, VEIL_SNAP);
        scene.presses = scene.presses.filter (function (press) { return ! pressDone (press, now); });
        scene.blooms = scene.blooms.filter (function (bloom) { return ! bloomDone (bloom, now); });
        scene.flashes = scene.flashes.filter (function (flash) { return ! flashDone (flash, now); });

        if (knobs.moved && typeof window.TorvelSkinRedraw === "function")
            window.TorvelSkinRedraw();

        paint (now);

        if (alive (knobs.alive))
            wake();
    }

    function recordAt (time)
    {
        return overlayRecord (scene, time, overlay.canvas.width, overlay.canvas.height);
    }

    function paint (time)
    {
        if (overlay === null)
            return;

        const record = recordAt (time);
        const damage = overlayDamage (painted, record);

        if (damage.whole || damage.rects.length > 0)
            paintOverlay (overlay.context, scene, time, damage.whole ? null : damage.rects);

        painted = record;
        paintedBars = scene.bars;
    }

    // Whether two torvel-bars details hold the same bars and holds on both sides.
    function sameBars (a, b)
    {
        return Object.keys (LED_COLUMN_SIDES).every (function (side)
        {
            const x = a[side] || {}, y = b[side] || {};
            return x.bar === y.bar && x.hold === y.hold;
        });
    }

    // Whether the overlay would show anything new now; only asked while no frame is pending.
    function changed ()
    {
        if (overlay === null)
            return false;

        const damage = overlayDamage (painted, recordAt (now()));
        return damage.whole || damage.rects.length > 0;
    }

    function wake ()
    {
        if (pendingFrame !== null)
            return;

        if (now() - lastFrameAt > 100)
            lastFrameAt = now();

        pendingFrame = requestAnimationFrame (frame);
    }

    function now ()
    {
        return performance.now();
    }

    Object.keys (segs).forEach (function (id)
    {
        const picture = new Image();
        picture.onload = function () { ledPictures[id] = picture; wake(); };
        picture.onerror = function () { console.error ("TORVEL motion overlay: LED picture " + id + " could not be read"); };
        picture.src = segs[id].data;
    });

    window.addEventListener ("torvel-bars", function (event)
    {
        const bars = event.detail && typeof event.detail === "object" ? event.detail : {};
        const same = paintedBars !== null && sameBars (paintedBars, bars);
        scene.bars = bars;

        // With no frame pending everything else is as last painted: the same bars paint
        // nothing new, and bars that differ may still light the LEDs alike.
        if (pendingFrame === null && (same || ! changed()))
            return;

        wake();
    });

    if (window.Torvel && typeof window.Torvel.subscribe === "function")
        window.Torvel.subscribe (function (state)
        {
            const bypass = !! (state && state.bypass);
            scene.veilTarget = bypass ? 1 : 0;

            if (scene.bypass === true && ! bypass)
                scene.blooms.push ({ plate: true, start: performance.now() });

            scene.bypass = bypass;

            if (scene.veil !== scene.veilTarget || scene.blooms.length > 0)
                wake();
        });

    // The lists are filtered each frame, so the pointer code reaches the scene's current ones.
    const fx = Object.defineProperties ({ motion: motion, dials: dials, reduced: reduced, wake: wake }, {
        presses: { get: function () { return scene.presses; } },
        flashes: { get: function () { return scene.flashes; } },
        blooms: { get: function () { return scene.blooms; } }
    });

    const hotspots = document.getElementById ("hotspots");

    if (hotspots)
    {
        watchHotspots (hotspots, fx);
        circuitList (hotspots);
    }

    const dialog = document.getElementById ("dialog");

    if (dialog)
        animateDialog (dialog, reduced);

    watchKeyboardUse();

    window.TorvelFx = Object.freeze ({
        view: function (state)
        {
            const seen = motion.view (state, performance.now(), reduced());

            if (seen.behind)
                wake();

            return seen.view;
        },
        wake: wake
    });
}

startMotion();
