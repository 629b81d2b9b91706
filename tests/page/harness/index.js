// Browser harness: opens the page document in Debian's Chromium as the editor
// shows it, with window.__JUCE__ (platform/webview/page-object.js) completed by
// a stand-in backend that records every native call and lets the test reply
// and emit events. Console errors, uncaught exceptions, content-security-policy
// violations and requests outside the document are collected as faults.
//
//   const page = await openPage ({ replies: { torvelHello: () => hello } });
//   const call = await page.nextInvoke ("torvelSetState");
//   await page.settled();              // every call the page made so far is in page.invokes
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
const { backendStandIn } = require ("./backend-stand-in.js");
const { withSession } = require ("./session-scope.js");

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
//   deviceScaleFactor   device pixels per layout pixel (default 1)
//   reducedMotion       true: the user prefers reduced motion (knobs jump, dialogs close at
//                       once, no power-on sweep), for checks of what is drawn rather than how it moves
//   beforeLoad          async function (page) run before the document is requested
async function openPage (options = {})
{
    const { chromium } = loadPlaywright();
    const body = servedDocument (options.document || pageDocument (options));
    const server = await startServer (body);
    const browser = await chromium.launch ({ executablePath: chromiumPath, args: chromiumArgs, headless: true });

    const faults = [];

    try
    {
        const context = await browser.newContext ({ viewport: options.viewport || { width: 1110, height: 694 },
                                                    deviceScaleFactor: options.deviceScaleFactor || 1,
                                                    reducedMotion: options.reducedMotion ? "reduce" : "no-preference" });
        const page = await context.newPage();
        const standIn = backendStandIn (page, options.replies || {}, faults);

        const session = {
            page,
            engine: "chromium",
            root: server.root,
            requests: server.requests,
            invokes: standIn.invokes,
            events: standIn.events,
            faults,
            nextInvoke: standIn.nextInvoke,
            settled: standIn.settled,
            reply: standIn.reply,
            emit: standIn.emit,

            async close()
            {
                standIn.closing();
                await browser.close().catch (() => {});
                await server.close();

                if (faults.length > 0)
                    throw new Error ("the page reported faults:\n  " + faults.join ("\n  "));
            }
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

        await page.exposeFunction ("__torvelHarnessPost", standIn.onPost);
        await page.exposeFunction ("__torvelHarnessFault", (text) => faults.push (text));
        await page.addInitScript ({ content: faultWatchScript });

        if (! options.withoutBackend)
            await page.addInitScript ({ content: pageObjectUserScript (options.initialisationData || defaultInitialisationData) });

        if (options.beforeLoad)
            await options.beforeLoad (page);

        // Generous: at a load of 60 on 8 cores the first load took past Playwright's 30 s.
        await page.goto (server.root + "index.html", { waitUntil: "load", timeout: 120000 });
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
const withPage = (options, body) => withSession (openPage, options, body);

module.exports = { openPage, withPage, scriptJson, pageObjectUserScript };
