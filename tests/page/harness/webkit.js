// WebKitGTK harness: the page in the engine the editor shows it in, loaded as
// torvel-webview-helper loads it (the juce://juce.backend/ scheme, an
// ephemeral context, the policy after <head>, the page object at document
// start, hardware acceleration "never"), with the same stand-in backend as
// the Chromium harness (index.js). It needs an X display: run it under
// tests/support/under_xvfb.sh (CTest does, for tests/page/engines/).
//
// Run a page script in WebKitGTK and read a value back:
//
//   const { withWebKitPage } = require ("../harness/webkit.js");
//   await withWebKitPage ({ viewport: { width: 1586, height: 992 } }, async (session) =>
//   {
//       const ms = await session.page.evaluate (async (frames) =>
//       {
//           const start = performance.now();
//           for (let i = 0; i < frames; ++i)
//               await new Promise (requestAnimationFrame);
//           return (performance.now() - start) / frames;
//       }, 30);
//   });
//
// or from a shell, for a quick look (the expression may await):
//
//   tests/support/under_xvfb.sh node tests/page/harness/webkit-eval.js 'document.title'
//
// session.page offers the part of Playwright's Page listed in webkit-page.js
// (evaluate, click, keyboard, mouse, setViewportSize, screenshot ...);
// session.invokes, nextInvoke, reply, emit and close are as in index.js, and
// close() throws when the page logged a console error, threw, left a promise
// rejected, violated the policy, or reached outside the document.
"use strict";

const childProcess = require ("child_process");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const readline = require ("readline");
const { pageDocument } = require ("./page-source.js");
const { servedDocument } = require ("./served-document.js");
const { backendStandIn } = require ("./backend-stand-in.js");
const { WebKitPage } = require ("./webkit-page.js");
const { withSession } = require ("./session-scope.js");
const { scriptJson } = require ("./index.js");

const driverPath = path.resolve (__dirname, "webkit-driver.py");
const pageObjectScript = fs.readFileSync (path.resolve (__dirname, "../../../platform/webview/page-object.js"), "utf8");
const defaultInitialisationData = { torvelPresets: ["{}"], torvelVersion: ["1.2.0"] };
// Generous: a loaded machine (parallel tests) slows the first load most, which starts
// WebKit's own processes (over 90 s once at a load of 60 on 8 cores).
const commandTimeoutMs = 30000;
const loadTimeoutMs = 180000;

// The python3 with Debian's GObject introspection (a python3 of another
// installation on the PATH would lack it).
const python = process.env.TORVEL_SYSTEM_PYTHON || "/usr/bin/python3";

// The user script exactly as the editor hands it to the helper.
function webKitUserScript (initialisationData)
{
    return pageObjectScript.trimEnd() + "(" + scriptJson (initialisationData)
         + ", function (text) { window.webkit.messageHandlers.__juce__.postMessage (text); });";
}

// Starts the driver; resolves to { command (op, fields), onEvent, exited, stop() }.
function startDriver()
{
    const child = childProcess.spawn (python, [driverPath], { stdio: ["pipe", "pipe", "pipe"] });
    const pending = new Map();
    const listeners = [];
    let lastId = 0;
    let stderr = "";
    let ended = null;

    const fail = (error) =>
    {
        for (const { reject, timer } of pending.values())
        {
            clearTimeout (timer);
            reject (error);
        }

        pending.clear();
    };

    child.stderr.on ("data", (chunk) => { stderr = (stderr + chunk).slice (-4000); });
    child.on ("error", (error) => fail (error));
    const exited = new Promise ((resolve) => child.on ("exit", (code, signal) =>
    {
        ended = new Error ("the WebKit driver ended (" + (signal || code) + "): " + stderr.trim());
        fail (ended);
        resolve();
    }));

    readline.createInterface ({ input: child.stdout }).on ("line", (line) =>
    {
        const message = JSON.parse (line);

        if (message.id === undefined)
        {
            listeners.forEach ((listener) => listener (message));
            return;
        }

        const waiting = pending.get (message.id);

        if (waiting === undefined)
            return;

        pending.delete (message.id);
        clearTimeout (waiting.timer);

        if (message.ok)
            waiting.resolve (message.value);
        else
            waiting.reject (new Error ("WebKit: " + waiting.op + ": " + message.error));
    });

    return {
        onEvent: (listener) => listeners.push (listener),
        exited,

        command (op, fields = {})
        {
            if (ended !== null)
                return Promise.reject (ended);

            const id = ++lastId;
            const timeoutMs = op === "load" ? loadTimeoutMs : commandTimeoutMs;
            return new Promise ((resolve, reject) =>
            {
                const timer = setTimeout (() =>
                {
                    pending.delete (id);
                    reject (new Error ("WebKit: " + op + ": no answer within " + timeoutMs + " ms" + (stderr ? "; the driver said: " + stderr.trim() : "")));
                }, timeoutMs);
                pending.set (id, { op, resolve, reject, timer });
                child.stdin.write (JSON.stringify ({ id, op, ...fields }) + "\n");
            });
        },

        async stop()
        {
            if (ended === null)
            {
                child.stdin.end();
                const late = setTimeout (() => child.kill ("SIGKILL"), 5000);
                await exited;
                clearTimeout (late);
            }
        }
    };
}

// options as openPage's in index.js: document, modulesDir, dataDir,
// initialisationData, replies, withoutBackend, viewport (default 1110 x 694).
async function openWebKitPage (options = {})
{
    if (options.beforeLoad !== undefined)
        throw new Error ("beforeLoad is Chromium's (a Playwright page); the WebKit harness has none");

    const body = servedDocument (options.document || pageDocument (options));
    const folder = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-webkit-"));
    const documentPath = path.join (folder, "index.html");
    fs.writeFileSync (documentPath, body);

    const driver = startDriver();
    const faults = [];
    const requests = [];
    const page = new WebKitPage (driver.command);
    const standIn = backendStandIn (page, options.replies || {}, faults);

    driver.onEvent ((message) =>
    {
        if (message.event === "message")
            standIn.onPost (message.text);
        else if (message.event === "fault")
            faults.push (message.text);
        else if (message.event === "request")
            requests.push (message.path);
    });

    const session = {
        page,
        engine: "webkit",
        requests,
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
            await driver.command ("quit").catch (() => {});
            await driver.stop();
            fs.rmSync (folder, { recursive: true, force: true });

            if (faults.length > 0)
                throw new Error ("the page reported faults in WebKit:\n  " + faults.join ("\n  "));
        }
    };

    try
    {
        const viewport = options.viewport || { width: 1110, height: 694 };
        const scripts = options.withoutBackend ? [] : [webKitUserScript (options.initialisationData || defaultInitialisationData)];
        await driver.command ("load", { path: documentPath, scripts, width: viewport.width, height: viewport.height });
        await page.waitForFunction (([w, h]) => innerWidth === w && innerHeight === h, [viewport.width, viewport.height]);
        return session;
    }
    catch (error)
    {
        faults.length = 0;
        await session.close().catch (() => {});
        throw error;
    }
}

const withWebKitPage = (options, body) => withSession (openWebKitPage, options, body);

module.exports = { openWebKitPage, withWebKitPage, webKitUserScript };
