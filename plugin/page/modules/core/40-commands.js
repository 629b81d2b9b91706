// The commands of Torvel.action. Every command first closes an open gesture. Pure.

function nextOf (list, value)
{
    return list[(list.indexOf (value) + 1) % list.length];
}

// The value a choice command settles on: the payload when it is in the list, the next entry without one, else null.
function chosen (list, present, payload)
{
    if (payload === undefined || payload === null)
        return nextOf (list, present);

    return list.indexOf (payload) >= 0 ? payload : null;
}

function createCommands (model)
{
    const state = model.state;

    function choice (apply)
    {
        return function (payload)
        {
            const change = apply (payload);

            if (! change)
                return false;

            model.edit (change);
            return true;
        };
    }

    function toggle (key)
    {
        return function (payload)
        {
            model.edit (function () { state()[key] = typeof payload === "boolean" ? payload : ! state()[key]; });
            return true;
        };
    }

    function opens (command)
    {
        return function () { model.hook ("open", command); return true; };
    }

    function knownParam (command)
    {
        return function (id)
        {
            if (typeof id !== "string" || ! paramById.has (id))
                return false;

            return command (id);
        };
    }

    function knownStage (command)
    {
        return function (id)
        {
            if (typeof id !== "string" || ! hasOwn (chainLabels, id))
                return false;

            return command (id);
        };
    }

    function stepPreset (offset)
    {
        return function ()
        {
            const list = model.book.stepList();
            const ref = model.reference();
            const at = list.findIndex (function (e) { return e.kind === ref.kind && e.name === ref.name; });
            const target = list[(((at + offset) % list.length) + list.length) % list.length];
            model.loadPreset (target.kind, target.name);
            return true;
        };
    }

    function stageToggle (id)
    {
        let nowOff = false;

        model.edit (function ()
        {
            const off = state().off;
            nowOff = off.indexOf (id) < 0;
            state().off = stageIds.filter (function (s) { return s === id ? nowOff : off.indexOf (s) >= 0; });
        });

        model.hook ("announce", chainLabels[id] + (nowOff ? " bypassed" : " enabled"));
        return true;
    }

    function move (payload)
    {
        if (! isPlainObject (payload) || typeof payload.id !== "string" || ! hasOwn (chainLabels, payload.id)
            || ! Number.isInteger (payload.to) || payload.to < 0 || payload.to > 6)
            return false;

        const chain = state().chain;
        const from = chain.indexOf (payload.id);

        if (from < 0 || from === payload.to)
            return true;

        model.edit (function ()
        {
            const moved = chain.slice();
            moved.splice (from, 1);
            moved.splice (payload.to, 0, payload.id);
            state().chain = moved;
        });

        model.hook ("announce", chainLabels[payload.id] + " moved to position " + (payload.to + 1));
        return true;
    }

    function route (payload)
    {
        const key = isPlainObject (payload) ? payload.id : payload;

        if (typeof key !== "string" || ! hasOwn (routeOptions, key))
            return null;

        const value = chosen (routeOptions[key], state().routes[key], isPlainObject (payload) ? payload.value : undefined);
        return value === null ? null : function () { state().routes[key] = value; };
    }

    const commands = {
        save: opens ("save"),
        delete: function ()
        {
            const ref = model.reference();

            if (ref.kind === "User" && model.book.users.has (ref.name))
                model.hook ("open", "delete", ref.name);

            return true;
        },
        settings: opens ("settings"),
        help: opens ("help"),
        input: opens ("input"),
        presets: opens ("presets"),
        prevPreset: stepPreset (-1),
        nextPreset: stepPreset (1),
        undo: function () { model.undo(); return true; },
        redo: function () { model.redo(); return true; },
        gainmatch: toggle ("gainmatch"),
        bypass: toggle ("bypass"),
        shelf: toggle ("shelf"),
        voice: choice (function (payload)
        {
            const value = chosen (voices, state().voice, payload);
            return value === null ? null : function () { state().voice = value; };
        }),
        circuit: choice (function (payload)
        {
            const voice = state().voice;
            const value = chosen (circuitLetters, state().circuits[voice], payload);
            return value === null ? null : function () { state().circuits[voice] = value; };
        }),
        band: choice (function (payload)
        {
            const value = chosen (bands, state().band, payload);
            return value === null ? null : function () { state().band = value; };
        }),
        route: choice (route),
        stage: knownStage (function (id) { model.hook ("open", "stage", id); return true; }),
        stageToggle: knownStage (stageToggle),
        move: move,
        resetParam: knownParam (function (id) { return model.setParam (id, paramById.get (id).initial); }),
        editParam: knownParam (function (id) { model.hook ("open", "editParam", id); return true; }),
        clearPeak: function ()
        {
            model.hook ("clearPeaks", "both");
            model.hook ("announce", "Peak hold cleared");
            return true;
        }
    };

    return function action (name, payload)
    {
        model.endGesture();

        if (typeof name !== "string" || ! hasOwn (commands, name))
            return false;

        return commands[name] (payload) === true;
    };
}

if (typeof module === "object" && module.exports) { module.exports = { createCommands }; }
