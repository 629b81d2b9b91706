"use strict";
// axe-core: every dialog at the narrow breakpoints.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { accessibilityFailures, breakpointWidths, dialogViews } = require ("./a11y-check.js");

test ("no WCAG 2.2 A/AA violations in any dialog at the narrow breakpoints", async () =>
{
    assert.deepEqual (await accessibilityFailures (breakpointWidths.slice (3), dialogViews), []);
});
