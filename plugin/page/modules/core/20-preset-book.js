// The page's preset collections: factory (built-ins until the processor's list arrives),
// the stored user presets and the session presets that only a restored host state names. Pure.

const FACTORY_NAME_LIMIT = 50;
const USER_NAME_LIMIT = 50;
const SESSION_NAME_LIMIT = 60;
const sessionKeys = ["quality", "linear", "latency", "smooth", "bypass"];

function builtInFactory ()
{
    function preset (changes)
    {
        const state = openingState();
        changes (state);
        return state;
    }

    function setValues (state, values)
    {
        Object.keys (values).forEach (function (id) { state.v[id] = values[id]; });
    }

    return [
        ["Midnight Master", preset (function () {})],
        ["Clean Start", preset (function (s)
        {
            setValues (s, { input: 0, heat: 0, body: 0, foundation: 0, silk: 0, halo: 0, bond: 0, spread: 0, trim: 0, blend: 100 });
            s.shelf = false;
        })],
        ["Open Stage", preset (function (s)
        {
            s.voice = "Alloy";
            s.circuits.Alloy = "B";
            setValues (s, { heat: 28, body: 23, foundation: 18, silk: 56, halo: 22, bond: 18, spread: 63, blend: 70, trim: -0.5 });
            s.routes.halo = "Side";
        })],
        ["Velvet Glue", preset (function (s)
        {
            s.voice = "Prism";
            s.circuits.Prism = "C";
            setValues (s, { heat: 36, body: 44, foundation: 25, silk: 27, halo: 34, bond: 35, spread: 30, blend: 77, trim: -1 });
            s.routes.foundation = "Mid";
        })]
    ];
}

function isName (value, limit)
{
    return typeof value === "string" && value.length >= 1 && value.length <= limit;
}

function createPresetBook ()
{
    const factory = new Map();
    const factoryInfo = new Map();
    const users = new Map();
    // Each user preset read from the store, by name: its record as the store's text holds it, which
    // goes back as it came, so that a save never rewrites a preset this page did not change.
    const storedRecords = new Map();
    const sessionPresets = new Map();

    builtInFactory().forEach (function (entry)
    {
        factory.set (entry[0], entry[1]);
        factoryInfo.set (entry[0], { group: "", note: "" });
    });

    function readUsers (text)
    {
        const stored = parseObjectText (text);

        Object.keys (stored).forEach (function (name)
        {
            if (isName (name, USER_NAME_LIMIT))
            {
                users.set (name, normalized (stored[name]));
                storedRecords.set (name, stored[name]);
            }
        });
    }

    // Replaces the factory presets with the valid entries of `list`; false leaves them as they were.
    function setFactory (list)
    {
        if (! Array.isArray (list))
            return false;

        const valid = list.filter (function (entry)
        {
            return isPlainObject (entry) && isName (entry.name, FACTORY_NAME_LIMIT) && isPlainObject (entry.state);
        });

        if (valid.length === 0)
            return false;

        factory.clear();
        factoryInfo.clear();

        valid.forEach (function (entry)
        {
            factory.set (entry.name, normalized (entry.state));
            factoryInfo.set (entry.name, {
                group: typeof entry.group === "string" ? entry.group : "",
                note: typeof entry.note === "string" ? entry.note : ""
            });
        });

        return true;
    }

    function find (kind, name)
    {
        if (kind === "Factory")
            return factory.get (name);

        if (kind === "User")
            return users.has (name) ? users.get (name) : sessionPresets.get (name);

        return undefined;
    }

    // The preset reference a host state settles on, or null to keep the present one.
    function hostReference (preset, hostState)
    {
        if (! isPlainObject (preset) || typeof preset.name !== "string")
            return null;

        if ((preset.kind === "Factory" && factory.has (preset.name)) || (preset.kind === "User" && users.has (preset.name)))
            return { kind: preset.kind, name: preset.name };

        if (preset.kind === "User" && isName (preset.name, SESSION_NAME_LIMIT))
        {
            if (! sessionPresets.has (preset.name))
                sessionPresets.set (preset.name, deepCopy (hostState));

            return { kind: "User", name: preset.name };
        }

        return null;
    }

    // A preset as it loads over `session`: the session's quality, phase, latency, smooth and bypass kept, no AD/DA part.
    function loadedState (preset, session)
    {
        const state = deepCopy (preset);
        delete state.adda;
        sessionKeys.forEach (function (key) { state[key] = session[key]; });
        return state;
    }

    function stepList ()
    {
        const list = [];
        factory.forEach (function (state, name) { list.push ({ kind: "Factory", name: name }); });
        users.forEach (function (state, name) { list.push ({ kind: "User", name: name }); });
        return list;
    }

    return {
        factory: factory, factoryInfo: factoryInfo, users: users, storedRecords: storedRecords, sessionPresets: sessionPresets,
        readUsers: readUsers, setFactory: setFactory, find: find, hostReference: hostReference,
        loadedState: loadedState, stepList: stepList
    };
}

if (typeof module === "object" && module.exports) { module.exports = { createPresetBook, sessionKeys }; }
