// Browser harness: opens the page document in Debian's Chromium as the editor
// shows it, with window.__JUCE__ (platform/webview/page-object.js) completed by
// a stand-in backend that records every native call and lets the test reply
// and emit events. Console errors, uncaught exceptions, content-security-policy
// violations and requests outside the document are collected as faults.
//
//   const page = await openPage ({ replies: { torvelHello: () => hello } });
//   const call = await page.nextInvoke ("torvelSetState");
//   await page.reply (call.resultId, true);
//   await page.emit ("torvelMeters", payload);
//   await page.close();               // throws when any fault was seen
// or withPage (options, async (page) => { ... }), which closes it in any case.
"use strict";

const fs = require ("fs");
const path = require ("path");
const { pageDocument } = require ("./page-source.js");
const { servedDocument } = require ("./served-document.js");
const { startServer } = require ("./server.js");

const chromiumPath = process.env.TORVEL_CHROMIUM || "/usr/bin/chromium";

const chromiumArgs = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync"];

const pageObjectScript = fs.readFileSync (path.resolve (__dirname, "../../../platform/webview/page-object.js"), "utf8");

const defaultInitialisationData = { torvelPresets: ["{}"], torvelVersion: ["1.2.0"] };

function loadPlaywright()
{
    try
    {
        return require ("playwright-core");
    }
    catch (error)
    {
        throw new Error ("playwright-core is missing (no node_modules): run scripts/setup, or `npm ci` at the repository root");
    }
}

// JSON as the native writer produces it for a script: ASCII only, with "<"
// and everything beyond ASCII as \u escapes.
function scriptJson (value)
{
    return JSON.stringify (value).replace (/[<\u007f-\uffff]/g,
        (c) => "\\u" + c.charCodeAt (0).toString (16).padStart (4, "0"));
}

function pageObjectUserScript (initialisationData)
{
    return pageObjectScript + "(" + scriptJson (initialisationData)
         + ", function (text) { window.__torvelHarnessPost (text); });";
}

// A fault recorder in the page, installed before the page object.
const faultWatchScript = `
document.addEventListener ("securitypolicyviolation", function (event)
{
    window.__torvelHarnessFault ("content-security-policy violation: " + event.violatedDirective + " blocked " + event.blockedURI);
});`;

// options:
//   document            Buffer to serve in place of the built page document
//   modulesDir, dataDir assemble the document with these folders instead
//   initialisationData  per name an array of values (default: empty presets, version "1.2.0")
//   replies             native function name -> function (params) returning the reply
//                       (undefined replies null); calls without an entry wait for reply()
//   withoutBackend      open the page without window.__JUCE__
//   viewport            { width, height } (default 1110 x 694, the editor's first size)
//   beforeLoad          async function (page) run before the document is requested
async function openPage (options = {})
{
    const { chromium } = loadPlaywright();
    const body = servedDocument (options.document || pageDocument (options));
    const server = await startServer (body);
    const browser = await chromium.launch ({ executablePath: chromiumPath, args: chromiumArgs, headless: true });

    const faults = [];
    let closing = false;
    const invokes = [];
    const events = [];
    const waiters = [];
    const replies = options.replies || {};

    try
    {
        const context = await browser.newContext ({ viewport: options.viewport || { width: 1110, height: 694 } });
        const page = await context.newPage();

        const session = {
            page,
            root: server.root,
            requests: server.requests,
            invokes,
            events,
            faults,

            // The next recorded call to the native function name (one already
            // recorded and not yet taken counts).
            nextInvoke (name, timeoutMs = 5000)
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

            reply (resultId, result)
            {
                return session.emit ("__juce__complete", { promiseId: resultId, result: result === undefined ? null : result });
            },

            emit (eventId, payload)
            {
                return page.evaluate (([id, text]) => window.__JUCE__.backend.emitByBackend (id, text),
                                      [eventId, JSON.stringify (payload)]);
            },

            async close()
            {
                closing = true;
                await browser.close().catch (() => {});
                await server.close();

                if (faults.length > 0)
                    throw new Error ("the page reported faults:\n  " + faults.join ("\n  "));
            }
        };

        const onPost = (text) =>
        {
            const message = JSON.parse (text);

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
                // A reply still on its way when the test closes the page is no fault of the page.
                session.reply (call.resultId, replies[call.name] (call.params)).catch ((error) =>
                {
                    if (! closing)
                        faults.push ("reply failed: " + error.message);
                });
        };

        page.on ("console", (message) =>
        {
            // The browser's own favicon request is no fault of the page.
            if (message.type() === "error" && ! message.location().url.endsWith ("/favicon.ico"))
                faults.push ("console error: " + message.text());
        });
        page.on ("pageerror", (error) => faults.push ("uncaught: " + error.message));
        page.on ("request", (request) =>
        {
            const url = request.url();

            if (! url.startsWith (server.root) && ! url.startsWith ("data:") && ! url.startsWith ("blob:"))
                faults.push ("request outside the document: " + url);
        });

        await page.exposeFunction ("__torvelHarnessPost", onPost);
        await page.exposeFunction ("__torvelHarnessFault", (text) => faults.push (text));
        await page.addInitScript ({ content: faultWatchScript });

        if (! options.withoutBackend)
            await page.addInitScript ({ content: pageObjectUserScript (options.initialisationData || defaultInitialisationData) });

        if (options.beforeLoad)
            await options.beforeLoad (page);

        await page.goto (server.root + "index.html", { waitUntil: "load" });
        return session;
    }
    catch (error)
    {
        await browser.close().catch (() => {});
        await server.close();
        throw error;
    }
}

// Opens the page, runs body (session) and closes the page, also when body
// fails; the faults check of close() runs only after body succeeded.
async function withPage (options, body)
{
    const session = await openPage (options);

    try
    {
        await body (session);
    }
    catch (error)
    {
        await session.close().catch (() => {});
        throw error;
    }

    await session.close();
}

module.exports = { openPage, withPage, scriptJson, pageObjectUserScript };
