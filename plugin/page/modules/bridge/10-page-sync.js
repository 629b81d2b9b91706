// Keeps the processor in step with the page: the page's own edits go out as diffs against the
// state last shown, the processor's changes come back as host updates. Pure: Torvel, the native
// call and the AD/DA screen's restore come in as arguments.

const PLATE_ASPECT = 1586 / 992;
const continuousIds = ["input", "heat", "body", "foundation", "silk", "halo", "bond", "spread", "blend", "trim"];
const subKeys = {
    v: continuousIds,
    circuits: ["Ember", "Alloy", "Prism"],
    routes: ["body", "foundation", "silk", "halo"]
};
const wireKeys = ["v", "voice", "circuits", "routes", "band", "gainmatch", "bypass", "shelf",
                  "chain", "off", "quality", "linear", "latency", "smooth", "preset"];

function isObject (value)
{
    return value !== null && typeof value === "object" && ! Array.isArray (value);
}

function inOrder (object, keys)
{
    const out = {};
    keys.forEach (function (k) { out[k] = object[k]; });
    return out;
}

// The page state object of a public state, keys in wire order; dirty, canUndo and canRedo stay home.
function strip (pub)
{
    const out = {};

    wireKeys.forEach (function (key)
    {
        if (subKeys[key])
            out[key] = inOrder (pub[key], subKeys[key]);
        else if (key === "preset")
            out.preset = { kind: pub.preset.kind, name: pub.preset.name };
        else if (Array.isArray (pub[key]))
            out[key] = pub[key].slice();
        else
            out[key] = pub[key];
    });

    return out;
}

// The keys of b that differ from a (only the differing sub-keys of v, circuits and routes); null when none.
// Both sides are built by strip, so their JSON texts compare by value.
function stateDiff (a, b)
{
    if (! a)
        return b;

    const diff = {};

    Object.keys (b).forEach (function (key)
    {
        if (subKeys[key])
        {
            const changed = {};

            Object.keys (b[key]).forEach (function (sub)
            {
                if (! isObject (a[key]) || JSON.stringify (a[key][sub]) !== JSON.stringify (b[key][sub]))
                    changed[sub] = b[key][sub];
            });

            if (Object.keys (changed).length > 0)
                diff[key] = changed;
        }
        else if (JSON.stringify (a[key]) !== JSON.stringify (b[key]))
        {
            diff[key] = b[key];
        }
    });

    return Object.keys (diff).length > 0 ? diff : null;
}

// The editor width a grip drag asks for; screen movement, so the window's growth does not feed back.
function gripWidth (startWidth, startHeight, dx, dy)
{
    return Math.floor (Math.max (startWidth + dx, (startHeight + dy) * PLATE_ASPECT) + 0.5);
}

function createPageSync (torvel, call, addaRestore)
{
    let shown = null;
    let gestureId = null;
    let hostMovedDuringGesture = false;

    function onState (pub, origin)
    {
        if (origin === "initial")
        {
            shown = strip (pub);
            return;
        }

        if (origin !== "ui")
            return;

        const out = strip (pub);
        const diff = stateDiff (shown, out);
        shown = out;

        if (diff)
            call ("torvelSetState", diff);
    }

    // When the processor reported a state during the drag, the page's value goes out once more
    // inside the gesture, so page and processor agree on where the drag ended.
    function onGesture (event)
    {
        if (event.phase === "begin")
        {
            gestureId = event.id;
            hostMovedDuringGesture = false;
        }
        else
        {
            if (hostMovedDuringGesture && event.id === gestureId)
            {
                const v = {};
                v[event.id] = torvel.getState().v[event.id];
                call ("torvelSetState", { v: v });
            }

            gestureId = null;
            hostMovedDuringGesture = false;
        }

        call ("torvelGesture", event.phase, event.id);
    }

    function hostUpdate (payload)
    {
        if (! isObject (payload))
            return;

        if (torvel.restoreHostState (payload) && gestureId !== null)
            hostMovedDuringGesture = true;

        shown = strip (torvel.getState());
    }

    function presetLoaded (kind, name, preset)
    {
        const adda = kind === "User" && isObject (preset) && isObject (preset.adda) ? preset.adda : null;
        call ("torvelPresetAdda", { kind: kind, name: name, adda: adda });
    }

    function hello ()
    {
        return call ("torvelHello").then (function (reply)
        {
            if (! isObject (reply))
                return;

            if (Array.isArray (reply.factory))
                torvel.setFactory (reply.factory);

            hostUpdate (reply.state);
            addaRestore (reply.adda, reply.view);
        });
    }

    function start ()
    {
        torvel.subscribe (onState);
        torvel.onGesture (onGesture);
    }

    return { start: start, hello: hello, hostUpdate: hostUpdate, presetLoaded: presetLoaded, shown: function () { return shown; } };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { strip, stateDiff, gripWidth, createPageSync };
}
