// Promise-based calls into the editor over the web view's page object.
// Pure: everything it touches comes in through `juce` (window.__JUCE__ in the page).

const FIRST_CALL_ID = 1000001;

function createCallLayer (juce)
{
    const backend = (juce && typeof juce === "object" && juce.backend) ? juce.backend : null;
    const data = (juce && typeof juce === "object") ? juce.initialisationData : undefined;
    const pending = new Map();
    let counter = FIRST_CALL_ID - 1;

    if (backend)
    {
        backend.addEventListener ("__juce__complete", function (reply)
        {
            if (! reply || typeof reply !== "object" || ! pending.has (reply.promiseId))
                return;

            const settle = pending.get (reply.promiseId);
            pending.delete (reply.promiseId);
            settle (reply.result);
        });
    }

    function call (name, ...args)
    {
        if (! backend)
            return Promise.resolve();

        counter += 1;
        const id = counter;

        return new Promise (function (resolve)
        {
            pending.set (id, resolve);

            try
            {
                backend.emitEvent ("__juce__invoke", { name: name, params: args, resultId: id });
            }
            catch (error)
            {
                // Never sent, so no reply can come: reject rather than wait for ever.
                pending.delete (id);
                throw error;
            }
        });
    }

    function on (name, listener)
    {
        if (backend && typeof listener === "function")
            backend.addEventListener (name, listener);
    }

    function init (name)
    {
        if (! data || typeof data !== "object" || ! Object.prototype.hasOwnProperty.call (data, name))
            return undefined;

        const datum = data[name];
        return Array.isArray (datum) ? datum[0] : datum;
    }

    return { call: call, on: on, init: init, available: backend !== null };
}

if (typeof module === "object" && module.exports) { module.exports = { createCallLayer, FIRST_CALL_ID }; }
