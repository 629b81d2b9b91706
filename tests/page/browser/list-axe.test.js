"use strict";
// axe-core: the control list and its preset pop-up at every breakpoint.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { accessibilityFailures, breakpointWidths } = require ("./a11y-check.js");

test ("no WCAG 2.2 A/AA violations in the list or the pop-up at any breakpoint", async () =>
{
    assert.deepEqual (await accessibilityFailures (breakpointWidths, ["list", "preset pop-up"]), []);
});
