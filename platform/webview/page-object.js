// window.__JUCE__: the page object through which the embedded page reaches the
// native side. It is injected as a user script at document start, in the top
// frame only, before any script of the page runs.
//
// How the native side completes it
// --------------------------------
// This file's whole text is one parenthesised function expression taking two
// arguments, (initialisationData, postString). The native side never edits
// the text: it builds the user script as
//
//     <this file's text> "(" <initialisation JSON> ", " <poster> ");"
//
//   <initialisation JSON>  an object mapping each initialisation datum's name
//                          to an array of the values given for it, e.g.
//                          {"torvelPresets":["{}"],"torvelVersion":["1.2.0"]}.
//                          It must come from a JSON writer, never be spliced
//                          from raw text (the preset text is outside input),
//                          and must be pure ASCII with "<" written as \u003c:
//                          every other character escaped as \uXXXX, so that
//                          neither "</script>" nor U+2028/U+2029 can end or
//                          break the script.
//   <poster>               a function expression taking one string and
//                          delivering it to the native side, e.g.
//                          function (text) { window.webkit.messageHandlers.__juce__.postMessage (text); }
//                          (the test harness passes its own recorder).
//
// Nothing may precede this text in the same script unless it ends with ";".
//
// Protocol, both directions carry JSON text:
//   page to native   postString (JSON.stringify ({ eventId, payload }))
//                    e.g. eventId "__juce__invoke" with payload
//                    { name, params: [...], resultId }
//   native to page   window.__JUCE__.backend.emitByBackend (eventId, jsonText),
//                    e.g. "__juce__complete" with { promiseId, result }
(function (initialisationData, postString)
{
    "use strict";

    if (typeof postString !== "function")
        throw new TypeError ("page object: the poster must be a function");

    const data = (initialisationData !== null
                    && typeof initialisationData === "object"
                    && ! Array.isArray (initialisationData)) ? initialisationData : {};

    // eventId -> Map (listener number -> listener), kept in registration order.
    const listeners = new Map();
    let lastListenerNumber = 0;

    function reportListenerError (error)
    {
        // One failing listener must not keep the others from their event;
        // the error still reaches the console.
        if (typeof reportError === "function")
            reportError (error);
        else
            setTimeout (function () { throw error; }, 0);
    }

    const backend = Object.freeze ({
        addEventListener (eventId, listener)
        {
            if (typeof listener !== "function")
                throw new TypeError ("page object: listener must be a function");

            const id = String (eventId);

            if (! listeners.has (id))
                listeners.set (id, new Map());

            const number = ++lastListenerNumber;
            listeners.get (id).set (number, listener);
            return Object.freeze ([id, number]);
        },

        removeEventListener (token)
        {
            if (! Array.isArray (token) || token.length !== 2)
                return;

            const forEvent = listeners.get (token[0]);

            if (forEvent === undefined)
                return;

            forEvent.delete (token[1]);

            if (forEvent.size === 0)
                listeners.delete (token[0]);
        },

        emitEvent (eventId, payload)
        {
            postString (JSON.stringify ({ eventId: String (eventId), payload: payload }));
        },

        emitByBackend (eventId, jsonText)
        {
            // Parsed once, before any listener runs: text that does not parse
            // throws here and reaches no listener.
            const payload = JSON.parse (jsonText);
            const forEvent = listeners.get (String (eventId));

            if (forEvent === undefined)
                return;

            // A snapshot, so listeners added or removed meanwhile take effect
            // from the next event on.
            for (const listener of Array.from (forEvent.values()))
            {
                try
                {
                    listener (payload);
                }
                catch (error)
                {
                    reportListenerError (error);
                }
            }
        }
    });

    window.__JUCE__ = Object.freeze ({
        postMessage (text)
        {
            postString (String (text));
        },
        backend: backend,
        initialisationData: data
    });
})
