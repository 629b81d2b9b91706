// The two engines a page check can run in: Chromium (index.js), where most
// page tests run, and WebKitGTK (webkit.js), the engine the editor shows the
// page in. A check written against the part of Playwright's page that
// webkit-page.js offers runs in both:
//
//   for (const engine of engines)
//       test (engine.name + ": the list fits", () => engine.withPage ({}, async (session) => { ... }));
//
// Tests that use this need an X display (tests/page/engines/ run under Xvfb).
"use strict";

const { withPage } = require ("./index.js");
const { withWebKitPage } = require ("./webkit.js");

const engines = [
    { name: "chromium", withPage },
    { name: "webkit", withPage: withWebKitPage }
];

module.exports = { engines };
