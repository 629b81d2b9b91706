// The AD/DA screen's tables: its 24 parameters, where its panels, knobs, keys and flow-strip
// tiles sit (screen pixels: 1586 × 863, y = plate y − 129) and the gain-reduction meters'
// geometry. Pure.

const SCREEN_WIDTH = 1586;
const SCREEN_HEIGHT = 863;
const SCREEN_TOP_ON_PLATE = 129;

const THRESHOLDS = ["+10", "+12", "+14", "+15", "+16", "+17", "+18", "+19", "+20", "+21", "+22", "OUT"];
const RELEASE_TEXTS = ["CLIP", "10 ms", "25 ms", "50 ms", "75 ms", "100 ms", "200 ms", "500 ms", "1 s", "1.5 s", "2 s"];

// kind: "S" switch, "C" choice (an index into choices), "K" continuous; text: how its value reads.
const ADDA_PARAMS = [
    { id: "adda", kind: "S", def: 0, name: "AD/DA" },
    { id: "adda_input", kind: "K", min: -24, max: 24, step: 0.1, def: 0, name: "Input", text: "signedDb" },
    { id: "adda_capture", kind: "S", def: 1, name: "Colour" },
    { id: "adda_drive", kind: "K", min: 0, max: 100, step: 0.1, def: 35, name: "Drive", text: "percent" },
    { id: "adda_mode", kind: "C", choices: ["LITE", "FULL"], def: 0, name: "Mode" },
    { id: "adda_sat", kind: "C", choices: ["OFF", "+3 dB", "+6 dB"], def: 0, name: "Soft saturation" },
    { id: "adda_width_on", kind: "S", def: 0, name: "Width" },
    { id: "adda_width", kind: "K", min: 0, max: 2, step: 0.01, def: 1, name: "Stereo width", text: "twoDecimals" },
    { id: "adda_mono_on", kind: "S", def: 0, name: "Mono maker" },
    { id: "adda_mono_hz", kind: "K", min: 20, max: 500, step: 1, def: 120, name: "Mono below", text: "hertz" },
    { id: "adda_ceiling", kind: "K", min: -24, max: 0, step: 0.1, def: -0.1, name: "Ceiling", text: "dbtp" },
    { id: "adda_limit", kind: "C", choices: ["TRUE PEAK", "LOW LATENCY"], def: 0, name: "Limiter mode" },
    { id: "adda_bits", kind: "C", choices: ["16", "24", "32 F"], def: 2, name: "Bit depth" },
    { id: "adda_dither", kind: "C", choices: ["NONE", "TPDF", "HP", "QUIL."], def: 0, name: "Dither" },
    { id: "slam_on", kind: "S", def: 1, name: "SLAM!" },
    { id: "slam_elop_thr", kind: "C", choices: THRESHOLDS, def: 2, name: "ELOP threshold", text: "threshold" },
    { id: "slam_elop_mode", kind: "C", choices: ["AUTO HF", "2:1", "3:1", "5:1", "10:1"], def: 1, name: "ELOP mode" },
    { id: "slam_sc", kind: "C", choices: ["FLAT", "100 Hz", "200 Hz"], def: 0, name: "ELOP side-chain" },
    { id: "slam_output", kind: "K", min: 0, max: 8, step: 0.1, def: 0, name: "Output", text: "plusDb" },
    { id: "slam_fet_thr", kind: "C", choices: THRESHOLDS, def: 8, name: "FET threshold", text: "threshold" },
    { id: "slam_fet_mode", kind: "C", choices: ["50 %", "NORM", "LP LIM", "BOTH", "CLIP +18"], def: 1, name: "FET mode" },
    { id: "slam_attack", kind: "C", choices: ["VF", "F", "M"], def: 1, name: "FET attack" },
    { id: "slam_release", kind: "C", choices: ["CLIP", "10", "25", "50", "75", "100", "200", "500", "1 s", "1.5", "2 s"], def: 6,
      name: "FET release", texts: RELEASE_TEXTS },
    { id: "slam_link", kind: "C", choices: ["DUAL", "STEREO"], def: 1, name: "Link" }
];

// Stored with a user preset elsewhere, so never part of the screen's values().
const PRESET_EXCLUDED_IDS = ["adda_bits", "adda_dither"];

const ADDA_PARAM_BY_ID = (function ()
{
    const byId = {};
    ADDA_PARAMS.forEach (function (p) { byId[p.id] = p; });
    return byId;
}) ();

const THRESHOLD_TICKS = ["+10", "", "+14", "", "+16", "", "+18", "", "+20", "", "+22", "OUT"];

// material: the faceplate dial whose pictures and geometry the knob reuses.
const ADDA_KNOBS = [
    { id: "adda_input", material: "bond", centre: [119, 264], colour: "amber" },
    { id: "adda_drive", material: "bond", centre: [310, 264], colour: "ruby" },
    { id: "slam_elop_thr", material: "bond", centre: [585, 340], colour: "amber", ticks: THRESHOLD_TICKS },
    { id: "slam_fet_thr", material: "bond", centre: [900, 340], colour: "amber", ticks: THRESHOLD_TICKS },
    { id: "slam_output", material: "blend", centre: [742, 612], colour: "ruby" },
    { id: "slam_release", material: "blend", centre: [900, 612], colour: "amber",
      ticks: ["CLIP", "", "25", "", "75", "", "200", "", "1s", "", "2s"] },
    { id: "adda_width", material: "blend", centre: [1191, 174], colour: "amber" },
    { id: "adda_mono_hz", material: "blend", centre: [1450, 174], colour: "amber" },
    { id: "adda_ceiling", material: "bond", centre: [1320, 414], colour: "ruby" }
];

// One row of keys side by side; values: null for a toggle, else the choice index of each key.
const KEY_ROWS = [
    { id: "adda", at: [42, 86], size: [345, 58], gap: 0, labels: ["CONVERTER IN"], big: true, lamp: true, textSize: 16 },
    { id: "adda_capture", at: [42, 390], size: [345, 44], gap: 0, labels: ["COLOUR CAPTURE"], big: false, lamp: true, textSize: 13 },
    { id: "adda_mode", at: [42, 446], size: [166, 54], gap: 13, labels: ["LITE", "FULL"], big: true, lamp: true, textSize: 16 },
    { id: "adda_sat", at: [42, 552], size: [107, 42], gap: 12, labels: ["OFF", "+3 dB", "+6 dB"], big: false, lamp: false, textSize: 12 },
    { id: "slam_elop_mode", at: [449, 438], size: [52, 36], gap: 5, labels: ["AUTO", "2:1", "3:1", "5:1", "10:1"], big: false, lamp: false, textSize: 11 },
    { id: "slam_sc", at: [513, 484], size: [66, 36], gap: 5, labels: ["FLAT", "100", "200"], big: false, lamp: false, textSize: 11 },
    { id: "slam_fet_mode", at: [766, 438], size: [52, 36], gap: 5, labels: ["50%", "NORM", "LP", "BOTH", "CLIP"], big: false, lamp: false, textSize: 11 },
    { id: "slam_attack", at: [830, 484], size: [66, 36], gap: 5, labels: ["VF", "F", "M"], big: false, lamp: false, textSize: 11 },
    { id: "slam_on", at: [451, 570], size: [150, 50], gap: 0, labels: ["SLAM! IN"], big: true, lamp: true, textSize: 16 },
    { id: "slam_link", at: [451, 634], size: [72, 36], gap: 6, labels: ["DUAL", "STEREO"], big: false, lamp: false, textSize: 10.5 },
    { id: "adda_width_on", at: [1107, 84], size: [168, 40], gap: 0, labels: ["WIDTH"], big: false, lamp: true, textSize: 12 },
    { id: "adda_mono_on", at: [1366, 84], size: [168, 40], gap: 0, labels: ["MONO MAKER"], big: false, lamp: true, textSize: 12 },
    { id: "adda_limit", at: [1107, 526], size: [207, 42], gap: 13, labels: ["TRUE PEAK", "LOW LATENCY"], big: false, lamp: false, textSize: 12 },
    { id: "adda_bits", at: [1107, 610], size: [62, 38], gap: 6, labels: ["16", "24", "32F"], big: false, lamp: false, textSize: 11 },
    { id: "adda_dither", at: [1325, 610], size: [48, 38], gap: 5, labels: ["OFF", "TPDF", "HP", "QLN"], big: false, lamp: false, textSize: 10 }
];

// Every key with its own box: toggle keys have value null.
const ADDA_KEYS = (function ()
{
    const keys = [];

    KEY_ROWS.forEach (function (row)
    {
        const toggle = ADDA_PARAM_BY_ID[row.id].kind === "S";

        row.labels.forEach (function (label, i)
        {
            keys.push ({
                id: row.id, value: toggle ? null : i, label: label, big: row.big,
                x: row.at[0] + i * (row.size[0] + row.gap), y: row.at[1], w: row.size[0], h: row.size[1],
                lamp: row.big || (toggle && row.size[0] >= 96), textSize: row.textSize
            });
        });
    });

    return keys;
}) ();

// The flow strip lies where the faceplate's chain tiles lie in their default order.
const FLOW_TILES = [
    { name: "INPUT", stage: "body" },
    { name: "STEREO", stage: "bond" },
    { name: "COLOUR", stage: "foundation" },
    { name: "SOFT SAT", stage: "spread" },
    { name: "SLAM!", stage: "halo" },
    { name: "CEILING", stage: "silk" },
    { name: "WORD", stage: "preamp" }
];

const ADDA_PANELS = [
    { x: 7, y: 14, w: 415, h: 710, title: "CONVERTER", subtitle: "A/D \u00b7 D/A \u00b7 NQX CAPTURE" },
    { x: 427, y: 14, w: 631, h: 710, title: "SLAM!", subtitle: "TUBE \u00b7 OPTICAL \u00b7 FET  \u2014  MASTERING VERSION" },
    { x: 1063, y: 14, w: 515, h: 709, title: "OUTPUT", subtitle: "STEREO \u00b7 CEILING \u00b7 WORD LENGTH" }
];

// Shaded over the panels while the converter is out.
const INACTIVE_SHADES = [[37, 154, 355, 458], [437, 84, 611, 630], [1073, 74, 495, 639]];

// The gain-reduction meters: the face picture's crop, the needle's pivot in face pixels, the
// needle's drawn size, and the scale: dB of gain reduction -> degrees from straight up, clockwise.
const drosk = Object.freeze ({
    faceWidth: 1078,
    faceHeight: 468,
    needleWidth: 50,
    needleHeight: 867,
    crop: [38, 8, 1002, 452],
    pivot: [532, 440],
    needleDrawWidth: 23.4,
    needleDrawLength: 406,
    titleAt: [935, 300],
    angles: [[20, -60.06], [15, -44.62], [10, -19.89], [6, 5.0], [3, 26.86], [1, 46.31], [0, 59.97]]
});

const ADDA_METERS = [
    { key: "elop", x: 455, y: 94, w: 272, h: 123, title: "ELOP" },
    { key: "fet", x: 758, y: 94, w: 272, h: 123, title: "FET" }
];

if (typeof module === "object" && module.exports)
{
    module.exports = {
        SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_TOP_ON_PLATE, ADDA_PARAMS, ADDA_PARAM_BY_ID, PRESET_EXCLUDED_IDS, ADDA_KNOBS,
        ADDA_KEYS, FLOW_TILES, ADDA_PANELS, INACTIVE_SHADES, drosk, ADDA_METERS, RELEASE_TEXTS
    };
}
