"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const { servedDocument, policyElement, contentSecurityPolicy } = require ("../harness/served-document.js");

test ("the policy element stands right after the first <head> only, the rest unchanged", () =>
{
    assert.strictEqual (contentSecurityPolicy.length, 203);
    assert.strictEqual (policyElement.length, 257);

    const stored = Buffer.from ("<!doctype html><html><head><title>·</title></head><body><head></body></html>");
    const served = servedDocument (stored);
    const cut = stored.indexOf ("<head>") + 6;

    assert.deepStrictEqual (served, Buffer.concat ([stored.subarray (0, cut), Buffer.from (policyElement), stored.subarray (cut)]));
    assert.strictEqual (served.toString().split (policyElement).length, 2);
});

test ("a document without <head> is served unchanged", () =>
{
    const stored = Buffer.from ("<!doctype html><HEAD><p>x</p>");
    assert.deepStrictEqual (servedDocument (stored), stored);
});
