// The page state, the preset reference, the undo history and the one gesture that may be open.
// Pure: the views, announcements and other modules are reached through `hooks`, each optional:
// render(publicState, origin), announce(text), open(command, argument), presetLoaded(kind, name, preset),
// clearPeaks(which), report(label, error).

const HISTORY_LIMIT = 100;

function createPageModel (hooks, storeText)
{
    const book = createPresetBook();
    book.readUsers (typeof storeText === "string" ? storeText : "{}");

    let state = openingState();
    let current = { kind: "Factory", name: "Midnight Master" };
    let past = [];
    let future = [];
    let gesture = null;
    let origin = "ui";
    const listeners = [];
    const gestureListeners = [];

    function hook (name, ...args)
    {
        if (hooks && typeof hooks[name] === "function")
            return hooks[name] (...args);

        return undefined;
    }

    function report (label, error)
    {
        if (hooks && typeof hooks.report === "function")
            hooks.report (label, error);
        else if (typeof console === "object")
            console.error (label, error);
    }

    function snapshot ()
    {
        return { state: deepCopy (state), current: { kind: current.kind, name: current.name } };
    }

    function restore (snap)
    {
        state = deepCopy (snap.state);
        current = { kind: snap.current.kind, name: snap.current.name };
    }

    function record (before)
    {
        if (sameValue (before, snapshot()))
            return;

        past.push (before);

        if (past.length > HISTORY_LIMIT)
            past.shift();

        future = [];
    }

    function isDirty ()
    {
        const preset = book.find (current.kind, current.name);
        return preset === undefined || ! sameValue (state, book.loadedState (preset, state));
    }

    function publicState ()
    {
        const pub = deepCopy (state);
        pub.preset = { kind: current.kind, name: current.name };
        pub.dirty = isDirty();
        pub.canUndo = past.length > 0;
        pub.canRedo = future.length > 0;
        return pub;
    }

    function notify (list, label, args)
    {
        list.slice().forEach (function (listener)
        {
            try { listener (...args); }
            catch (error) { report (label, error); }
        });
    }

    function render ()
    {
        const pub = publicState();
        hook ("render", pub, origin);
        notify (listeners, "TORVEL listener", [pub, origin]);
    }

    function renderFromHost ()
    {
        origin = "host";

        try { render(); }
        finally { origin = "ui"; }
    }

    function edit (change)
    {
        const before = snapshot();
        change();
        record (before);
        render();
    }

    function setParam (id, value)
    {
        if (! paramById.has (id) || typeof value !== "number" || ! Number.isFinite (value))
            return false;

        if (gesture)
        {
            state.v[id] = bounded (id, value);
            render();
        }
        else
        {
            edit (function () { state.v[id] = bounded (id, value); });
        }

        return true;
    }

    function beginGesture (id)
    {
        if (gesture)
            return false;

        gesture = { start: snapshot(), id: paramById.has (id) ? id : null };

        if (gesture.id)
            notify (gestureListeners, "TORVEL gesture listener", [{ phase: "begin", id: gesture.id }]);

        return true;
    }

    function endGesture ()
    {
        if (! gesture)
            return;

        const closed = gesture;
        gesture = null;
        record (closed.start);
        render();

        if (closed.id)
            notify (gestureListeners, "TORVEL gesture listener", [{ phase: "end", id: closed.id }]);
    }

    function step (from, to)
    {
        if (from.length === 0)
            return;

        to.push (snapshot());
        restore (from.pop());
        render();
    }

    // Adopts the processor's state. The parameter under an open gesture keeps the page's value,
    // and the gesture then starts from the adopted state, so its undo entry never reverts the host.
    function restoreHostState (input)
    {
        if (! isPlainObject (input) || ! isPlainObject (input.v) || Object.keys (input.v).length === 0)
            return false;

        const next = normalized (input);
        delete next.adda;

        const reference = book.hostReference (input.preset, next);

        if (reference)
            current = reference;

        if (gesture && gesture.id)
            next.v[gesture.id] = state.v[gesture.id];

        if (! sameValue (next, state))
        {
            state = next;
            past = [];
            future = [];

            if (gesture)
            {
                const start = snapshot();

                if (gesture.id)
                    start.state.v[gesture.id] = gesture.start.state.v[gesture.id];

                gesture.start = start;
            }
        }

        renderFromHost();
        return true;
    }

    function setFactory (list)
    {
        if (! book.setFactory (list))
            return false;

        renderFromHost();
        return true;
    }

    // `session` overrides the values a load keeps (the reset to the opening setting uses it).
    function loadPreset (kind, name, session)
    {
        const preset = kind === "Factory" ? book.factory.get (name) : (kind === "User" ? book.users.get (name) : undefined);

        if (preset === undefined)
            return false;

        edit (function ()
        {
            state = book.loadedState (preset, session || state);
            current = { kind: kind, name: name };
        });

        hook ("presetLoaded", kind, name, deepCopy (preset));
        return true;
    }

    function subscribe (listener)
    {
        if (typeof listener !== "function")
            return function () {};

        listeners.push (listener);
        notify ([listener], "TORVEL listener", [publicState(), "initial"]);
        return remover (listeners, listener);
    }

    function onGesture (listener)
    {
        if (typeof listener !== "function")
            return function () {};

        gestureListeners.push (listener);
        return remover (gestureListeners, listener);
    }

    function remover (list, listener)
    {
        return function ()
        {
            const at = list.indexOf (listener);

            if (at >= 0)
                list.splice (at, 1);
        };
    }

    return {
        book: book,
        hook: hook,
        edit: edit,
        render: render,
        getState: publicState,
        state: function () { return state; },
        reference: function () { return current; },
        setReference: function (kind, name) { current = { kind: kind, name: name }; },
        history: function () { return { past: past.length, future: future.length }; },
        gestureOpen: function () { return gesture !== null; },
        setParam: setParam,
        beginGesture: beginGesture,
        endGesture: endGesture,
        undo: function () { step (past, future); },
        redo: function () { step (future, past); },
        restoreHostState: restoreHostState,
        setFactory: setFactory,
        loadPreset: loadPreset,
        subscribe: subscribe,
        onGesture: onGesture
    };
}

if (typeof module === "object" && module.exports) { module.exports = { createPageModel, HISTORY_LIMIT }; }
