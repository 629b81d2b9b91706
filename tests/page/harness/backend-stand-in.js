// The editor's side of the page object, played by a test: records every native
// call the page makes (and every other event it posts), answers the functions
// named in `replies` at once, and lets the test reply, emit events and wait
// for a call. It needs of the engine only page.evaluate, so the Chromium and
// the WebKitGTK sessions share it.
"use strict";

// replies: native function name -> function (params) returning the reply
// (undefined replies null); calls without an entry wait for reply().
// faults:  the session's fault list, for replies that fail while it is open.
function backendStandIn (page, replies, faults)
{
    const invokes = [];
    const events = [];
    const waiters = [];
    const markers = new Map();   // settled(): marker number -> resolve
    let lastMarker = 0;
    let closing = false;

    const standIn = {
        invokes,
        events,

        // The next recorded call to the native function name (one already
        // recorded and not yet taken counts). Generous: a loaded machine may
        // hold the page back for seconds.
        nextInvoke (name, timeoutMs = 30000)
        {
            const taken = invokes.find ((call) => call.name === name && ! call.taken);

            if (taken !== undefined)
            {
                taken.taken = true;
                return Promise.resolve (taken);
            }

            return new Promise ((resolve, reject) =>
            {
                const waiter = { name, resolve, timer: null };
                waiter.timer = setTimeout (() =>
                {
                    waiters.splice (waiters.indexOf (waiter), 1);
                    reject (new Error ("no call to " + name + " within " + timeoutMs + " ms"));
                }, timeoutMs);
                waiters.push (waiter);
            });
        },

        // Resolves once every call and event the page posted before now has been recorded: a
        // marker posted now comes the same way behind them (the engine's messages reach the
        // test in their own time, later than the input or script that caused them).
        settled (timeoutMs = 30000)
        {
            const marker = ++lastMarker;
            const arrived = new Promise ((resolve, reject) =>
            {
                const timer = setTimeout (() =>
                {
                    markers.delete (marker);
                    reject (new Error ("the page's messages did not arrive within " + timeoutMs + " ms"));
                }, timeoutMs);
                markers.set (marker, () => { clearTimeout (timer); resolve(); });
            });

            return page.evaluate ((n) => window.__JUCE__.backend.emitEvent ("__harnessSettled", n), marker).then (() => arrived);
        },

        reply (resultId, result)
        {
            return standIn.emit ("__juce__complete", { promiseId: resultId, result: result === undefined ? null : result });
        },

        emit (eventId, payload)
        {
            return page.evaluate (([id, text]) => window.__JUCE__.backend.emitByBackend (id, text),
                                  [eventId, JSON.stringify (payload)]);
        },

        // Replies still on their way from now on are no fault of the page.
        closing()
        {
            closing = true;
        },

        // The text the page object posted.
        onPost (text)
        {
            const message = JSON.parse (text);

            if (message.eventId === "__harnessSettled" && markers.has (message.payload))
            {
                markers.get (message.payload)();
                markers.delete (message.payload);
                return;
            }

            if (message.eventId !== "__juce__invoke")
            {
                events.push (message);
                return;
            }

            const call = { name: message.payload.name, params: message.payload.params, resultId: message.payload.resultId, taken: false };
            invokes.push (call);

            const waiter = waiters.find ((w) => w.name === call.name);

            if (waiter !== undefined)
            {
                waiters.splice (waiters.indexOf (waiter), 1);
                clearTimeout (waiter.timer);
                call.taken = true;
                waiter.resolve (call);
            }

            if (typeof replies[call.name] === "function")
                standIn.reply (call.resultId, replies[call.name] (call.params)).catch ((error) =>
                {
                    if (! closing)
                        faults.push ("reply failed: " + error.message);
                });
        }
    };

    return standIn;
}

module.exports = { backendStandIn };
