// The page's copy of the user presets and the patches that keep the editor's file in step.
// Pure: the native call comes in as `call`.

const STORE_KEY = "quillon.torvel.presets.v1";

// Longest preset name the page lists; longer names in the text were never shown here,
// so this page never asks for them to be deleted.
const SHOWN_NAME_LIMIT = 50;

function isPlainObject (value)
{
    return value !== null && typeof value === "object" && ! Array.isArray (value);
}

function parseStoreText (text)
{
    try
    {
        const parsed = JSON.parse (text);
        return isPlainObject (parsed) ? parsed : {};
    }
    catch (error)
    {
        return {};
    }
}

function sameRecord (a, b)
{
    if (a === b)
        return true;

    if (Array.isArray (a) || Array.isArray (b))
        return Array.isArray (a) && Array.isArray (b) && a.length === b.length
                && a.every (function (item, i) { return sameRecord (item, b[i]); });

    if (! isPlainObject (a) || ! isPlainObject (b))
        return false;

    const keysA = Object.keys (a).filter (function (k) { return a[k] !== undefined; });
    const keysB = Object.keys (b).filter (function (k) { return b[k] !== undefined; });

    return keysA.length === keysB.length
            && keysA.every (function (k) { return Object.prototype.hasOwnProperty.call (b, k) && sameRecord (a[k], b[k]); });
}

function storeTextFrom (datum)
{
    if (datum === undefined || datum === null || datum === "")
        return "{}";

    return typeof datum === "string" ? datum : JSON.stringify (datum);
}

function presetPatch (oldObject, newObject)
{
    const put = {};
    const del = [];

    for (const name of Object.keys (newObject))
    {
        if (! Object.prototype.hasOwnProperty.call (oldObject, name) || ! sameRecord (oldObject[name], newObject[name]))
            // Defined, not assigned, so a preset named "__proto__" stays an entry of the patch.
            Object.defineProperty (put, name, { value: newObject[name], enumerable: true, writable: true, configurable: true });
    }

    for (const name of Object.keys (oldObject))
    {
        if (! Object.prototype.hasOwnProperty.call (newObject, name) && name.length >= 1 && name.length <= SHOWN_NAME_LIMIT)
            del.push (name);
    }

    return { put: put, del: del };
}

// What became of a write: the editor stored it (its reply is the stored text) or nothing needed
// storing; the editor left its preset file as it was because the file could not be read, is too
// large, or could not be written (its reply is {"error": cause}); or it was refused otherwise (a
// void reply, or no editor at all).
const STORED = "stored";
const UNREADABLE = "unreadable";
const TOO_LARGE = "tooLarge";
const WRITE_FAILED = "writeFailed";
const REFUSED = "refused";
const REFUSAL_CAUSES = [UNREADABLE, TOO_LARGE, WRITE_FAILED];

function outcomeOf (reply)
{
    if (typeof reply === "string")
        return STORED;

    return isPlainObject (reply) && REFUSAL_CAUSES.indexOf (reply.error) >= 0 ? reply.error : REFUSED;
}

// `set` resolves to the outcome of the write. Each patch is taken against the presets the editor
// last stored from this page, so what a refused write carried goes again with the next one.
function createPresetStore (call, available, initialDatum)
{
    let text = storeTextFrom (initialDatum);
    let storedText = text;
    let sent = 0;
    let storedWrite = 0;

    function get (key)
    {
        return key === STORE_KEY ? text : null;
    }

    function set (key, newText)
    {
        if (key !== STORE_KEY)
            return Promise.resolve (REFUSED);

        const nextText = String (newText);
        const patch = presetPatch (parseStoreText (storedText), parseStoreText (nextText));
        text = nextText;

        if (Object.keys (patch.put).length === 0 && patch.del.length === 0)
            return Promise.resolve (available ? STORED : REFUSED);

        const write = ++sent;

        return call ("torvelPresets", JSON.stringify (patch)).then (outcomeOf).then (function (outcome)
        {
            // A reply that overtook a later write's says nothing about what the editor holds now.
            if (outcome === STORED && write > storedWrite)
            {
                storedWrite = write;
                storedText = nextText;
            }

            return outcome;
        });
    }

    return { get: get, set: set };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { STORE_KEY, STORED, UNREADABLE, TOO_LARGE, WRITE_FAILED, REFUSED, parseStoreText, sameRecord, presetPatch, storeTextFrom,
                       createPresetStore };
}
