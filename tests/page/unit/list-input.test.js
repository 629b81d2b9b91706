"use strict";
// What the list's sliders, value fields and value dialogs make of drags, wheels, keys and text.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const core = loadPageModule ("core");
const heat = core.paramById.get ("heat");
const trim = core.paramById.get ("trim");

test ("value field texts: units, the minus sign, and anything else refused", () =>
{
    const cases = [["12 dB", 12], ["12dB", 12], [" -3.5 DB ", -3.5], ["\u22123", -3], ["40%", 40], ["150", 150],
                   [".5", 0.5], ["+2", 2], ["", null], ["abc", null], ["12 dB dB", null], ["0x10", null], ["Infinity", null],
                   ["1e400", null], ["4 0", null]];

    for (const [text, value] of cases)
        assert.equal (core.parseFieldText (text), value, JSON.stringify (text));
});

test ("dialog values must be plain numbers within the range", () =>
{
    assert.equal (core.dialogValue ("24", -24, 24), 24);
    assert.equal (core.dialogValue ("-24", -24, 24), -24);
    assert.equal (core.dialogValue ("30", -24, 24), null);
    assert.equal (core.dialogValue ("5 dB", -24, 24), null);
    assert.equal (core.dialogValue ("", 0, 100), null);
    assert.deepEqual ([46, -1.5, 0, 12.3].map (core.plainNumber), ["46", "-1.5", "0", "12.3"]);
});

test ("keys and the wheel step 0.5 dB or 1 %, 0.1 with Shift, ten steps a page", () =>
{
    const cases = [
        [trim, 0, "ArrowUp", false, 0.5], [trim, 0, "ArrowRight", true, 0.1], [trim, 0, "PageDown", false, -5],
        [heat, 50, "ArrowDown", false, 49], [heat, 50, "ArrowLeft", true, 49.9], [heat, 50, "PageUp", false, 60],
        [heat, 50, "Home", false, 0], [trim, 0, "End", false, 24], [heat, 50, "Enter", false, null]
    ];

    for (const [param, value, key, fine, expected] of cases)
        assert.equal (core.keyedValue (param, value, key, fine), expected, `${param.id} ${key} ${fine}`);

    assert.equal (core.wheeledValue (trim, 0, -100, false), 0.5);
    assert.equal (core.wheeledValue (heat, 50, -3, false), 51);
    assert.equal (core.wheeledValue (heat, 50, 3, true), 49.9);
    assert.equal (core.wheeledValue (heat, 50, 0, false), null);
});

test ("a drag covers the range in 165 px, or 1350 px with Shift, and stays within it", () =>
{
    assert.equal (core.draggedValue (heat, 50, 100, 83.5, false), 60);
    assert.ok (Math.abs (core.draggedValue (heat, 50, 100, 83.5, true) - 51.222) < 0.001);
    assert.equal (core.draggedValue (trim, 0, 0, -165, false), 24);
    assert.equal (core.draggedValue (trim, -24, 0, -165, false), 24);
    assert.equal (core.draggedValue (heat, 5, 0, 100, false), 0);
});
