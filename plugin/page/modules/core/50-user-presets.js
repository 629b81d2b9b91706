// Saving and deleting user presets, writing them to the store, and the reset to the opening
// setting. Pure: the store comes in as `store(text)`, a promise of the write's outcome: "stored",
// "unreadable" (the editor could not read its preset file and left it untouched) or "refused".

const PRESET_STORE_KEY = "quillon.torvel.presets.v1";
const SAVE_NAME_LIMIT = 50;
const resetSession = { quality: "4×", linear: false, latency: false, smooth: false, bypass: false };
const unreadableFileNote = "The preset file could not be read and was left untouched.";

// Sets an own entry even for names such as "__proto__", which plain assignment would swallow.
function putEntry (object, name, value)
{
    Object.defineProperty (object, name, { value: value, enumerable: true, writable: true, configurable: true });
}

function userPresetsText (users)
{
    const out = {};
    users.forEach (function (record, name) { putEntry (out, name, record); });
    return JSON.stringify (out);
}

function presetName (text)
{
    return String (text).trim().slice (0, SAVE_NAME_LIMIT).trim();
}

function createUserPresets (model, store)
{
    const book = model.book;
    let storeTook = null;
    let unreadableTold = false;

    function announce (text)
    {
        model.hook ("announce", text);
    }

    // Writes the whole user collection; resolves to the outcome of the write.
    function remember ()
    {
        let pending;

        try { pending = Promise.resolve (store (userPresetsText (book.users))); }
        catch (error) { pending = Promise.resolve ("refused"); }

        return pending.then (function (outcome) { storeTook = outcome === "stored"; return outcome; },
                             function () { storeTook = false; return "refused"; });
    }

    // Says what a save or delete did: done on this device, or only for this session, and the
    // first time the editor could not read its preset file, that it left the file untouched.
    function announceOutcome (outcome, onDevice, forSession)
    {
        if (outcome === "stored")
            return announce (onDevice);

        const tellWhy = outcome === "unreadable" && ! unreadableTold;
        unreadableTold = unreadableTold || tellWhy;
        announce (tellWhy ? forSession + ". " + unreadableFileNote : forSession);
    }

    function saveError (name)
    {
        if (name.length === 0)
            return "Enter a preset name.";

        if (book.users.has (name) || book.factory.has (name))
            return "That name is already in use.";

        return null;
    }

    // { error } for a refused name; otherwise { stored }, a promise of whether the store stored it.
    function save (text, addaValues)
    {
        const name = presetName (text);
        const error = saveError (name);

        if (error)
            return { error: error };

        const record = deepCopy (model.state());
        const adda = normalizedAdda (addaValues);

        if (adda)
            record.adda = adda;

        book.users.set (name, record);
        model.setReference ("User", name);
        const written = remember();
        model.render();

        const stored = written.then (function (outcome)
        {
            announceOutcome (outcome, "Preset saved on this device", "Preset saved for this session");
            return outcome === "stored";
        });
        return { stored: stored };
    }

    // Deletes a stored user preset; the current one hands the reference to the first factory preset.
    function remove (name)
    {
        if (! book.users.has (name))
            return false;

        book.users.delete (name);
        const written = remember();

        const ref = model.reference();

        if (ref.kind === "User" && ref.name === name)
            model.setReference ("Factory", book.factory.keys().next().value);

        model.render();
        written.then (function (outcome) { announceOutcome (outcome, "Preset deleted", "Preset deleted for this session"); });
        return true;
    }

    function resetControls ()
    {
        const name = book.factory.keys().next().value;
        model.loadPreset ("Factory", name, resetSession);
        announce ("Controls restored to the opening setting");
    }

    function isStoredUser (ref)
    {
        return ref.kind === "User" && book.users.has (ref.name);
    }

    return {
        save: save,
        remove: remove,
        remember: remember,
        resetControls: resetControls,
        isStoredUser: isStoredUser,
        storeTook: function () { return storeTook; }
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { createUserPresets, userPresetsText, presetName, putEntry, PRESET_STORE_KEY };
}
