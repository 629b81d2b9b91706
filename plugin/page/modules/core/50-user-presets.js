// Saving and deleting user presets, writing them to the store, and the reset to the opening
// setting. Pure: the store comes in as `store(text)`, a promise of the write's outcome: "stored",
// or why the editor left its preset file as it was: "unreadable", "tooLarge", "writeFailed", or
// "refused" for any other refusal.

const PRESET_STORE_KEY = "quillon.torvel.presets.v1";
const SAVE_NAME_LIMIT = 50;
const resetSession = { quality: "4×", linear: false, latency: false, smooth: false, bypass: false };

// Why a save or a delete lasts only for this session: the sentence said after it, and the reason
// the Presets dialog gives beside the presets that are not on this device.
const sessionOnlyCauses = {
    unreadable: { sentence: "The preset file could not be read and was left untouched.",
                  reason: "the preset file could not be read" },
    tooLarge: { sentence: "The preset file has reached its 1 MB limit and was left untouched.",
                reason: "the preset file has reached its 1 MB limit" },
    writeFailed: { sentence: "The preset file could not be written and was left as it was.",
                   reason: "the preset file could not be written" },
    refused: { sentence: "", reason: "" }
};

function sessionOnlyCause (outcome)
{
    return Object.prototype.hasOwnProperty.call (sessionOnlyCauses, outcome) ? sessionOnlyCauses[outcome]
                                                                             : sessionOnlyCauses.refused;
}

// Sets an own entry even for names such as "__proto__", which plain assignment would swallow.
function putEntry (object, name, value)
{
    Object.defineProperty (object, name, { value: value, enumerable: true, writable: true, configurable: true });
}

// The user collection as the store keeps it: a preset read from the store as its text held it.
function userPresetsText (book)
{
    const out = {};
    book.users.forEach (function (record, name)
    {
        putEntry (out, name, book.storedRecords.has (name) ? book.storedRecords.get (name) : record);
    });
    return JSON.stringify (out);
}

// A name typed in keeps no U+0000: it reads as U+FFFD, the replacement character, as it does in a
// preset file, so that the editor's JSON reader can take every message that carries it.
function presetName (text)
{
    return String (text).replace (/\u0000/g, "\uFFFD").trim().slice (0, SAVE_NAME_LIMIT).trim();
}

// `held`, when given, names the user presets the editor holds for this session only and why
// ({ names, cause }): a page loaded afresh shows them as not saved on this device.
function createUserPresets (model, store, held)
{
    const book = model.book;
    let storeTook = null;
    // Writes are numbered; each one carries everything the store has not taken yet, so the latest
    // stored write covers every earlier one.
    let writes = 0;
    let lastStored = 0;
    let lastCause = sessionOnlyCauses.refused;
    const sessionOnly = new Map();   // saved preset name -> the write that carried it, refused
    const causesTold = new Set();

    // Carried by no write of this page: the first stored one stores them too.
    if (held && Array.isArray (held.names))
    {
        held.names.forEach (function (name) { if (book.users.has (name)) sessionOnly.set (name, 0); });
        lastCause = sessionOnlyCause (held.cause);
    }

    function announce (text)
    {
        model.hook ("announce", text);
    }

    function settle (write, outcome, savedName)
    {
        storeTook = outcome === "stored";

        if (outcome === "stored")
        {
            lastStored = Math.max (lastStored, write);
            sessionOnly.forEach (function (carriedBy, name) { if (carriedBy <= write) sessionOnly.delete (name); });
        }
        else if (write > lastStored)
        {
            lastCause = sessionOnlyCause (outcome);

            if (savedName !== undefined)
                sessionOnly.set (savedName, write);
        }
    }

    // Writes the whole user collection; resolves to the outcome of the write.
    function remember (savedName)
    {
        const write = ++writes;
        let pending;

        try { pending = Promise.resolve (store (userPresetsText (book))); }
        catch (error) { pending = Promise.resolve ("refused"); }

        return pending.catch (function () { return "refused"; })
                      .then (function (outcome) { settle (write, outcome, savedName); return outcome; });
    }

    // Says what a save or delete did: done on this device, or only for this session and why. The
    // live region gives the why once per cause; the text returned, for the page to show, always
    // gives it; null when the store took it.
    function tellOutcome (outcome, onDevice, forSession)
    {
        if (outcome === "stored")
        {
            announce (onDevice);
            return null;
        }

        const sentence = sessionOnlyCause (outcome).sentence;
        const shown = sentence ? forSession + ". " + sentence : forSession;
        const firstOfCause = sentence !== "" && ! causesTold.has (outcome);

        if (firstOfCause)
            causesTold.add (outcome);

        announce (firstOfCause ? shown : forSession);
        return shown;
    }

    // The note the Presets dialog shows under the user presets while some of them are kept for
    // this session only, naming them when not all are; null when every one is on this device.
    function sessionNote ()
    {
        const names = Array.from (book.users.keys()).filter (function (name) { return sessionOnly.has (name); });

        if (names.length === 0)
            return null;

        const reason = lastCause.reason;

        if (names.length === book.users.size)
            return "Not saved on this device" + (reason ? ": " + reason : "") + ".";

        return "Not saved on this device: " + names.join (", ") + (reason ? " (" + reason + ")" : "") + ".";
    }

    function saveError (name)
    {
        if (name.length === 0)
            return "Enter a preset name.";

        if (book.users.has (name) || book.factory.has (name))
            return "That name is already in use.";

        return null;
    }

    // { error } for a refused name; otherwise { stored, notice }: promises of whether the store
    // stored it and of the text to show when it did not (null when it did).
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
        const written = remember (name);
        model.render();

        const notice = written.then (function (outcome)
        {
            return tellOutcome (outcome, "Preset saved on this device", "Preset saved for this session");
        });
        return { stored: notice.then (function (text) { return text === null; }), notice: notice };
    }

    // Deletes a stored user preset; the current one hands the reference to the first factory preset.
    // false when there is no such preset; otherwise { notice } as for a save.
    function remove (name)
    {
        if (! book.users.has (name))
            return false;

        book.users.delete (name);
        book.storedRecords.delete (name);
        sessionOnly.delete (name);
        const written = remember();

        const ref = model.reference();

        if (ref.kind === "User" && ref.name === name)
            model.setReference ("Factory", book.factory.keys().next().value);

        model.render();
        return { notice: written.then (function (outcome) { return tellOutcome (outcome, "Preset deleted", "Preset deleted for this session"); }) };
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
        sessionNote: sessionNote,
        storeTook: function () { return storeTook; }
    };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { createUserPresets, userPresetsText, presetName, putEntry, PRESET_STORE_KEY };
}
