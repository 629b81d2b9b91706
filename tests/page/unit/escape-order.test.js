"use strict";
// What one Escape closes: the one thing on top, whatever else lies under it.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const { escapeTarget } = loadPageModule ("core");

const open = (...names) => Object.fromEntries (names.map ((name) => [name, true]));

test ("Escape closes the top layer only: dialog, circuit list, preset pop-up, control list, skin menu, AD/DA screen", () =>
{
    const cases = [
        [open(), null],
        [open ("addaScreen"), "addaScreen"],
        [open ("skinMenu", "addaScreen"), "skinMenu"],
        [open ("controlList", "addaScreen"), "controlList"],
        [open ("presetPopup", "controlList", "addaScreen"), "presetPopup"],
        [open ("dialog", "presetPopup", "controlList", "skinMenu", "addaScreen"), "dialog"],
        [open ("circuitList", "skinMenu"), "circuitList"],
        [open ("dialog", "circuitList"), "dialog"],
        // A select or field of the skin menu keeps Escape: nothing closes, not even the screen.
        [open ("skinMenu", "addaScreen", "focusInField"), null],
        // A focused field elsewhere closes nothing of its own here: the thing on top still closes.
        [open ("controlList", "addaScreen", "focusInField"), "controlList"],
        [open ("addaScreen", "focusInField"), "addaScreen"],
        [{ dialog: false, addaScreen: true }, "addaScreen"]
    ];

    for (const [layers, expected] of cases)
        assert.equal (escapeTarget (layers), expected, JSON.stringify (layers));
});
