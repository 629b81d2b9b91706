"use strict";
// The WebKitGTK harness itself: a page script's value comes back as it was, and every kind of
// fault of the page fails the session: console error, uncaught error, rejected promise, policy
// violation, and requests or navigation outside the document.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { openWebKitPage, withWebKitPage } = require ("../harness/webkit.js");
const { until } = require ("../harness/until.js");

const page = (body) => Buffer.from ("<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>");

test ("a page script's value, undefined, a thrown error, and the served page object", async () =>
{
    await withWebKitPage ({ document: page ("<p>quiet</p>"), initialisationData: { torvelVersion: ["1.2.0"] } }, async (session) =>
    {
        const { page: view } = session;
        assert.deepEqual (await view.evaluate ((n) => ({ n, text: document.querySelector ("p").textContent, none: null }), 41),
                          { n: 41, text: "quiet", none: null });
        assert.equal (await view.evaluate (() => undefined), undefined);
        assert.equal (await view.evaluate ("new Promise ((r) => setTimeout (() => r (\"later\"), 10))"), "later");
        await assert.rejects (view.evaluate (() => { throw new Error ("on purpose"); }), /on purpose/);
        assert.deepEqual (await view.evaluate (() => window.__JUCE__.initialisationData), { torvelVersion: ["1.2.0"] });
        assert.deepEqual (session.requests, ["/index.html"]);

        // The policy element stands right after <head>, as the editor serves it.
        assert.match (await view.evaluate (() => document.head.firstElementChild.outerHTML), /^<meta http-equiv="Content-Security-Policy"/);
    });
});

test ("each kind of fault fails the session, named", async () =>
{
    const faulty = page ("<script>"
        + "console.error ('logged');"
        + "Promise.reject (new Error ('left rejected'));"
        + "setTimeout (() => { throw new Error ('thrown'); }, 0);"
        + "const i = new Image (); i.src = 'https://outside.invalid/x.png'; document.body.appendChild (i);"
        + "</script>");
    const kinds = [/console error: logged/, /unhandled rejection: Error: left rejected/, /uncaught: Error: thrown/,
                   /content-security-policy violation: img-src blocked https:\/\/outside.invalid/,
                   /navigation outside the document: https:\/\/elsewhere.invalid/];
    const session = await openWebKitPage ({ document: faulty });
    await session.page.waitForFunction (() => true);
    await session.page.evaluate (() => { location.href = "https://elsewhere.invalid/"; });
    // The faults arrive from the engine in its own time.
    await until ("not every fault arrived", () => kinds.every ((kind) => session.faults.some ((fault) => kind.test (fault)))).catch (() => {});

    const error = await session.close().then (() => null, (e) => e.message);
    assert.ok (error !== null, "close() throws");

    for (const kind of kinds)
        assert.match (error, kind);
});
