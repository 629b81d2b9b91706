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

// The presets of a store text: the object it holds, or null when it holds anything else, as the
// editor's store reads it (strict JSON, and a text of nothing but whitespace holds none).
function readStoreText (text)
{
    if (/^[ \t\n\r]*$/.test (text))
        return {};

    try
    {
        const parsed = JSON.parse (text);
        return isPlainObject (parsed) ? parsed : null;
    }
    catch (error)
    {
        return null;
    }
}

function parseStoreText (text)
{
    return readStoreText (text) || {};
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

// Sets an own entry even for names such as "__proto__", which plain assignment would swallow.
function putEntry (object, name, value)
{
    Object.defineProperty (object, name, { value: value, enumerable: true, writable: true, configurable: true });
}

// U+0000 in a preset file reads as U+FFFD, the replacement character, here as in the editor: the
// editor's JSON reader takes no U+0000, so a name holding one could never reach it.
const NUL = /\u0000/g;
const REPLACEMENT = "\uFFFD";

function withoutNul (value)
{
    if (typeof value === "string")
        return value.replace (NUL, REPLACEMENT);

    if (Array.isArray (value))
        return value.map (withoutNul);

    if (! isPlainObject (value))
        return value;

    const out = {};
    Object.keys (value).forEach (function (key) { putEntry (out, key.replace (NUL, REPLACEMENT), withoutNul (value[key])); });
    return out;
}

// The store text as the page reads it: the file's text, itself unless a string in it holds U+0000.
function readableStoreText (text)
{
    if (text.indexOf ("\\u0000") < 0)
        return text;

    try
    {
        const parsed = JSON.parse (text);
        return isPlainObject (parsed) ? JSON.stringify (withoutNul (parsed)) : text;
    }
    catch (error)
    {
        return text;
    }
}

// What the editor holds for this run because its file could not take it (the initialisation
// datum torvelHeldPresets: the JSON text of {put, del, error}), or null when it holds nothing.
function heldFrom (datum)
{
    if (typeof datum === "string")
        datum = readStoreText (datum);

    if (! isPlainObject (datum))
        return null;

    const put = isPlainObject (datum.put) ? datum.put : {};
    const del = Array.isArray (datum.del) ? datum.del.filter (function (name) { return typeof name === "string"; }) : [];

    if (Object.keys (put).length === 0 && del.length === 0)
        return null;

    return { put: put, del: del, cause: typeof datum.error === "string" ? datum.error : REFUSED };
}

// The presets of a store text with what the editor holds laid over them, as a store text.
function withHeld (text, held)
{
    const presets = parseStoreText (text);
    held.del.forEach (function (name) { delete presets[name]; });
    Object.keys (held.put).forEach (function (name)
    {
        if (isPlainObject (held.put[name]))
            putEntry (presets, name, held.put[name]);
    });
    return JSON.stringify (presets);
}

function presetPatch (oldObject, newObject)
{
    const put = {};
    const del = [];

    for (const name of Object.keys (newObject))
    {
        if (! Object.prototype.hasOwnProperty.call (oldObject, name) || ! sameRecord (oldObject[name], newObject[name]))
            putEntry (put, name, newObject[name]);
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
// holds from this page: stored in its file, or held for the session when the file could not take
// them (it stores those with the first patch the file takes). Only what a refused write carried
// (a void reply, or no editor) goes again with the next one. A page loaded afresh starts from the
// file's text with what the editor holds laid over it; `held` names those presets and the cause.
function createPresetStore (call, available, initialDatum, heldDatum)
{
    const held = heldFrom (heldDatum);
    const fileText = readableStoreText (storeTextFrom (initialDatum));
    let text = held ? withHeld (fileText, held) : fileText;
    let editorText = text;
    let sent = 0;
    let answeredWrite = 0;

    function get (key)
    {
        return key === STORE_KEY ? text : null;
    }

    function set (key, newText)
    {
        if (key !== STORE_KEY)
            return Promise.resolve (REFUSED);

        const nextText = String (newText);
        const patch = presetPatch (parseStoreText (editorText), parseStoreText (nextText));
        text = nextText;

        if (Object.keys (patch.put).length === 0 && patch.del.length === 0)
            return Promise.resolve (available ? STORED : REFUSED);

        const write = ++sent;

        return call ("torvelPresets", JSON.stringify (patch)).then (outcomeOf).then (function (outcome)
        {
            // A reply that overtook a later write's says nothing about what the editor holds now.
            if (outcome !== REFUSED && write > answeredWrite)
            {
                answeredWrite = write;
                editorText = nextText;
            }

            return outcome;
        });
    }

    function heldNames ()
    {
        return held ? { names: Object.keys (held.put), cause: held.cause } : null;
    }

    return { get: get, set: set, held: heldNames };
}

if (typeof module === "object" && module.exports)
{
    module.exports = { STORE_KEY, STORED, UNREADABLE, TOO_LARGE, WRITE_FAILED, REFUSED, readStoreText, parseStoreText, sameRecord, presetPatch, storeTextFrom,
                       readableStoreText, createPresetStore };
}
