"use strict";
// The AD/DA screen's pure rules: value texts, restored and sent values on their grids, the
// gain-reduction angle, the meter intake, and what drags, wheels, keys and tiles ask for.
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const adda = loadPageModule ("adda");
const param = (id) => adda.ADDA_PARAM_BY_ID[id];
const MINUS = "\u2212";

test ("the table: 24 parameters, 9 knobs, 37 keys, 7 tiles; values() leaves bits and dither to the preset", () =>
{
    assert.equal (adda.ADDA_PARAMS.length, 24);
    assert.equal (adda.ADDA_KNOBS.length, 9);
    assert.equal (adda.ADDA_KEYS.length, 37);
    assert.equal (adda.FLOW_TILES.length, 7);
    assert.deepEqual (adda.PRESET_EXCLUDED_IDS, ["adda_bits", "adda_dither"]);

    // Keys of a row stand side by side at + (width + gap); lamps on big keys and wide toggles only.
    const sat = adda.ADDA_KEYS.filter ((k) => k.id === "adda_sat").map ((k) => [k.x, k.value, k.lamp]);
    assert.deepEqual (sat, [[42, 0, false], [161, 1, false], [280, 2, false]]);
    assert.deepEqual (adda.ADDA_KEYS.filter ((k) => k.lamp).map ((k) => k.id + (k.value === null ? "" : ":" + k.value)),
                      ["adda", "adda_capture", "adda_mode:0", "adda_mode:1", "slam_on", "adda_width_on", "adda_mono_on"]);
});

test ("value texts, with the typographic minus and halves away from zero", () =>
{
    const cases = [
        ["adda_input", 3, "+3.0 dB"], ["adda_input", 0, "0.0 dB"], ["adda_input", -0.04, "0.0 dB"], ["adda_input", -2.25, MINUS + "2.3 dB"],
        ["adda_drive", 35, "35.0%"], ["adda_width", 1.234, "1.23"], ["adda_width", 1.235, "1.24"], ["adda_mono_hz", 120.5, "121 Hz"],
        ["adda_ceiling", -0.1, MINUS + "0.1 dBTP"], ["slam_output", 0, "+0.0 dB"], ["adda_capture", 1, "1"],
        ["slam_elop_thr", 2, "+14 dBu"], ["slam_fet_thr", 11, "OUT"], ["slam_release", 9, "1.5 s"], ["slam_release", 8, "1 s"],
        ["slam_release", 0, "CLIP"], ["adda_sat", 1, "+3 dB"], ["slam_fet_mode", 4, "CLIP +18"]
    ];

    for (const [id, value, text] of cases)
        assert.equal (adda.addaValueText (param (id), value), text, id + " " + value);
});

test ("restore keeps what the processor reports: switches above 0.5 are on, choices rounded, anything not a finite number ignored", () =>
{
    const cases = [
        ["slam_on", 0.6, 1], ["slam_on", 0.5, 0], ["adda_sat", 1.6, 2], ["adda_sat", 1.4, 1], ["adda_sat", 7, 2], ["adda_sat", -3, 0],
        ["adda_width", 1.234, 1.234], ["adda_drive", NaN, undefined], ["adda_drive", Infinity, undefined], ["adda_drive", "50", undefined],
        ["adda_drive", null, undefined], ["adda_drive", true, undefined]
    ];

    for (const [id, value, kept] of cases)
        assert.equal (adda.restoredValue (param (id), value), kept, id + " " + String (value));
});

test ("sent values are snapped to the grid and clamped, with no floating-point residue", () =>
{
    const cases = [
        ["adda_drive", 35 + 46 / 230 * 100, 55], ["adda_drive", 55.04, 55], ["adda_drive", 120, 100], ["adda_width", 1.004999, 1],
        ["adda_width", 0.155, 0.16], ["adda_mono_hz", 3, 20], ["adda_ceiling", -0.55, -0.5], ["adda_ceiling", 0.3, 0],
        ["slam_release", 2.5, 3], ["slam_release", -1, 0], ["slam_release", 99, 10], ["adda", "yes", 1], ["adda", 0, 0]
    ];

    for (const [id, value, sent] of cases)
        assert.strictEqual (adda.snappedValue (param (id), value), sent, id + " " + value);
});

test ("the gain-reduction needle follows the angle table, clamped to 0..20 dB", () =>
{
    const cases = [[8, -7.445], [25, -60.06], [20, -60.06], [-3, 59.97], [0, 59.97], [6, 5], [0.5, 53.14], [17.5, -52.34], [NaN, 59.97]];

    for (const [gr, degrees] of cases)
        assert.ok (Math.abs (adda.grAngleDegrees (adda.drosk.angles, gr) - degrees) < 1e-9, gr + " dB: " + adda.grAngleDegrees (adda.drosk.angles, gr));
});

test ("meter intake: needles from the needle fields, else the reductions; missing fields never divide by zero", () =>
{
    const full = adda.takeMeters ({ elop: 4, fet: 9, elopNeedle: 3.5, fetNeedle: 8.25, ceiling: 1.26, latency: 100, rate: 44100, factor: 4 });
    assert.deepEqual (full, { elop: 3.5, fet: 8.25, ceil: 1.26, latency: 100, rate: 44100, factor: 4 });
    assert.equal (adda.converterStatusText (full), "176 kHz INTERNAL \u00b7 2.27 ms");
    assert.equal (adda.limiterGrText (full.ceil), MINUS + "1.3 dB");

    const fallback = adda.takeMeters ({ elop: 2, fetNeedle: "7", rate: 0, factor: null, latency: "x" });
    assert.deepEqual (fallback, { elop: 2, fet: 0, ceil: 0, latency: 0, rate: 48000, factor: 1 });

    for (const payload of [undefined, null, 7, {}])
    {
        const m = adda.takeMeters (payload);
        assert.equal (adda.converterStatusText (m), "48 kHz INTERNAL \u00b7 0.00 ms");
        assert.equal (adda.limiterGrText (m.ceil), "0.0 dB");
    }

    assert.equal (adda.converterStatusText ({ rate: 0.5, factor: 1, latency: 10 }), "0 kHz INTERNAL \u00b7 10000.00 ms", "latency over max (1, rate)");
    assert.equal (adda.limiterGrText (0.05), "0.0 dB");
    assert.deepEqual ([2, 1, 0].map ((bits) => adda.oversamplingText (4, bits)), ["4\u00d7 \u00b7 32-bit float", "4\u00d7 \u00b7 24-bit", "4\u00d7 \u00b7 16-bit"]);
});

test ("drags: 230 px cross a continuous range, 28 px step a choice (halves up), Shift is five times finer", () =>
{
    const snapDrag = (id, start, dy, fine) => adda.snappedValue (param (id), adda.draggedTarget (param (id), start, dy, fine));
    const cases = [
        ["adda_drive", 35, 46, false, 55], ["adda_drive", 35, 0.1, false, 35], ["adda_drive", 35, 0.23, false, 35.1],
        ["adda_drive", 35, 46, true, 39], ["slam_release", 6, 70, false, 9], ["slam_release", 6, -70, false, 4],
        ["slam_release", 6, 13.9, false, 6], ["slam_release", 6, 14, false, 7], ["slam_release", 6, 70, true, 7],
        ["adda_width", 1, 1000, false, 2]
    ];

    for (const [id, start, dy, fine, value] of cases)
        assert.equal (snapDrag (id, start, dy, fine), value, id + " from " + start + " by " + dy + (fine ? " fine" : ""));

    assert.equal (adda.addaValueText (param ("slam_release"), 9), "1.5 s");
    assert.equal (adda.addaValueText (param ("slam_release"), 4), "75 ms");
    assert.equal (adda.screenPixels (23, 431.5), 46, "page pixels in screen pixels, by the canvas's height");
    assert.equal (adda.screenPixels (10, 0), 0);
});

test ("wheel notches and keys: a wheel step is 5 grid steps (1 with Shift), a key 10 (1), a choice always one entry", () =>
{
    const wheel = (id, value, deltaY, fine) => adda.snappedValue (param (id), adda.wheeledTarget (param (id), value, deltaY, fine));
    assert.equal (wheel ("adda_ceiling", -3, -100, false), -2.5);
    assert.equal (wheel ("adda_ceiling", -3, 100, true), -3.1);
    assert.equal (wheel ("slam_release", 6, -1, false), 7);
    assert.equal (wheel ("slam_release", 6, 250, true), 5);
    assert.equal (adda.wheeledTarget (param ("adda_ceiling"), -3, 0, false), null);

    const key = (id, value, k, fine) => adda.snappedValue (param (id), adda.keyedTarget (param (id), value, k, fine));
    const cases = [
        ["adda_mono_hz", 120, "ArrowUp", false, 130], ["adda_mono_hz", 120, "ArrowRight", true, 121], ["adda_mono_hz", 120, "ArrowDown", false, 110],
        ["adda_mono_hz", 120, "ArrowLeft", true, 119], ["adda_mono_hz", 120, "End", false, 500], ["adda_mono_hz", 120, "Home", false, 20],
        ["slam_fet_thr", 8, "ArrowUp", false, 9], ["slam_fet_thr", 8, "End", false, 11], ["slam_fet_thr", 8, "Home", false, 0]
    ];

    for (const [id, value, k, fine, sent] of cases)
        assert.equal (key (id, value, k, fine), sent, id + " " + k + (fine ? " Shift" : ""));

    assert.equal (adda.keyedTarget (param ("adda_mono_hz"), 120, "Enter", false), null);
});

test ("key and tile clicks: toggles flip, choice keys take their value, WORD cycles 32-bit float -> 24 -> 16, INPUT does nothing", () =>
{
    const values = { adda_width_on: 0, adda_capture: 1, adda_sat: 2, slam_on: 1, adda_limit: 1, adda_bits: 2, adda: 0 };
    const key = (id, value) => adda.ADDA_KEYS.find ((k) => k.id === id && k.value === value);

    assert.equal (adda.keyClickTarget (key ("adda", null), values), 1);
    assert.equal (adda.keyClickTarget (key ("adda_capture", null), values), 0);
    assert.equal (adda.keyClickTarget (key ("adda_sat", 1), values), 1);
    assert.deepEqual (["INPUT", "STEREO", "COLOUR", "SOFT SAT", "SLAM!", "CEILING", "WORD"].map ((name) => adda.tileClickTarget (name, values)),
                      [null, ["adda_width_on", 1], ["adda_capture", 0], ["adda_sat", 0], ["slam_on", 0], ["adda_limit", 0], ["adda_bits", 1]]);

    const words = [];
    let bits = 2;

    for (let i = 0; i < 3; ++i)
    {
        bits = adda.tileClickTarget ("WORD", { adda_bits: bits })[1];
        words.push (bits);
    }

    assert.deepEqual (words, [1, 0, 2]);
    assert.deepEqual (["INPUT", "STEREO", "WORD"].map ((name) => adda.tileLit (name, { adda_width_on: 0, adda_mono_on: 1, adda_bits: 2 })), [true, true, false]);
});

test ("motion: a knob springs to its target and rests there; reduced motion jumps; needles glide by 1 − exp(−dt / 35 ms)", () =>
{
    const k = adda.newKnobMotion (0);
    let frames = 0;

    while (adda.stepKnob (k, 100, 1 / 60, 100, false) && frames < 600)
        ++frames;

    assert.equal (k.shown, 100);
    assert.equal (k.vel, 0);
    assert.ok (frames > 10 && frames < 200, "settles in " + frames + " frames");

    const reduced = adda.newKnobMotion (0);
    adda.stepKnob (reduced, 40, 1 / 60, 100, true);
    assert.equal (reduced.shown, 40);

    assert.ok (Math.abs (adda.glideNeedle (0, 10, 0.035) - 10 * (1 - Math.exp (-1))) < 1e-12);
    assert.equal (adda.glideNeedle (0, 10, 5), adda.glideNeedle (0, 10, 0.1), "a long pause glides at most 0.1 s");
    assert.equal (adda.needleSettled (9.995, 10), true);
    assert.equal (adda.needleSettled (9.98, 10), false);
});
