"use strict";
const test = require ("node:test");
const assert = require ("node:assert/strict");
const { loadPageModule } = require ("./module-loader.js");

const meters = loadPageModule ("meters");

const side = (bar, extra) => Object.assign ({ level: null, bar, truePeak: null, lufs: null }, extra);

test ("bars rise at once, fall at 20 dB per 1.7 s with the step capped at 0.25 s, and go dark below -90 dB", () =>
{
    const fall = 20 / 1.7;
    // Sequences of [seconds since start, input side, expected input bar], each on a fresh intake.
    const sequences = [
        [
            [0.0, side (-4), -4],
            [0.1, side (-10), -4 - fall * 0.1],
            [0.2, side (-3), -3],
            [5.0, side (-60), -3 - fall * 0.25],
            [5.1, { level: -30, bar: null }, -3 - fall * 0.35],
            [5.2, { level: null, bar: null }, -3 - fall * 0.45],
            [5.3, undefined, -3 - fall * 0.55],
            [5.4, { level: -5, bar: null }, -5]
        ],
        [
            [0.0, side (-95), -Infinity],
            [0.1, side (-89), -89],
            [0.2, side (-120), -Infinity],
            [0.3, side (-50), -50]
        ]
    ];

    for (const steps of sequences)
    {
        const intake = meters.createMeterIntake (0);

        for (const [seconds, input, expected] of steps)
        {
            const { bars } = intake.take ({ input, output: side (-200) }, seconds);
            const message = `t=${seconds} ${JSON.stringify (input)}`;

            if (expected === -Infinity)
                assert.equal (bars.input.bar, -Infinity, message);
            else
                assert.ok (Math.abs (bars.input.bar - expected) < 1e-9, `${message}: ${bars.input.bar} vs ${expected}`);

            assert.equal (bars.output.bar, -Infinity);
        }
    }

    // The return rate's own figure: -4 dB falling for 0.1 s toward -10 shows about -5.18 dB.
    const intake = meters.createMeterIntake (0);
    intake.take ({ input: side (-4) }, 0);
    assert.equal (intake.take ({ input: side (-10) }, 0.1).bars.input.bar.toFixed (2), "-5.18");
});

test ("the first payload after a long pause counts as at most 0.25 s of fall", () =>
{
    const intake = meters.createMeterIntake (0);
    intake.take ({ input: side (-6) }, 0);
    const { bars } = intake.take ({ input: side (-80) }, 30);
    assert.ok (Math.abs (bars.input.bar - (-6 - 20 / 1.7 * 0.25)) < 1e-9);
});

test ("holds and loudness follow the payload; readouts notify only when a one-decimal text changes", () =>
{
    const intake = meters.createMeterIntake (0);
    const payload = (tpIn, lufsOut) => ({ input: side (-10, { truePeak: tpIn }), output: side (-10, { lufs: lufsOut }) });
    const steps = [
        [payload (-1.23, -14), true],
        [payload (-1.24, -14.04), false],
        [payload (-1.26, -14.04), true],
        [payload (-1.26, -14.06), true],
        [payload (-1.26, null), true],
        [payload (-1.26, undefined), false],
        // The faceplate's text, not a binary rounding: 1.15 reads 1.2 there; -0.04 and 0.04 both read 0.0.
        [payload (1.12, null), true],
        [payload (1.15, null), true],
        [payload (-0.04, null), true],
        [payload (0.04, null), false]
    ];

    steps.forEach (([p, changed], i) => assert.equal (intake.take (p, i * 0.03).changed, changed, `step ${i}`));

    const snap = intake.snapshot();
    assert.deepEqual (snap, {
        status: "playing", name: "TORVEL", duration: 0, position: 0, error: "",
        meters: { input: { level: -10, truePeak: 0.04, lufs: -Infinity }, output: { level: -10, truePeak: -Infinity, lufs: -Infinity } }
    });
    assert.notEqual (intake.snapshot(), snap, "each snapshot is a fresh copy");

    intake.clearHolds ("output");
    assert.equal (intake.snapshot().meters.input.truePeak, 0.04);
    intake.clearHolds ("input");
    assert.equal (intake.snapshot().meters.input.truePeak, -Infinity);
    assert.equal (intake.take (payload (-1.26, null), 1).changed, true, "clearing forgets the readout");
});

test ("with nothing fresh the bars fall on by themselves exactly as the same payload again would take them", () =>
{
    const tick = 0.033;
    const quiet = (inputHold) => ({ input: side (null, { truePeak: inputHold, lufs: -16 }), output: side (null, { truePeak: -1, lufs: -15 }) });
    // [input bar, output bar] played on the first ticks, then nothing for 9 s (the input bar's fall
    // from +4 dB to dark takes 8.0 s); the input hold is cleared at tick 100, so the payloads change.
    const played = [[-20, -30], [4, -6], [3.5, -6.2]];
    const payloadAt = (i) => i < played.length ? { input: side (played[i][0]), output: side (played[i][1]) } : quiet (i < 100 ? 2.5 : null);
    const noReading = (p) => ["input", "output"].every ((k) => p[k].level === null && p[k].bar === null);
    const every = meters.createMeterIntake (0), own = meters.createMeterIntake (0);
    let left = 0;

    for (let i = 0; i * tick < 9.5; ++i)
    {
        const now = i * tick, payload = payloadAt (i);

        if (i === 100)
            [every, own].forEach ((intake) => intake.clearHolds ("input"));

        // The editor leaves out a payload that repeats the last one with no reading in it.
        const leftOut = i > 0 && JSON.stringify (payload) === JSON.stringify (payloadAt (i - 1)) && noReading (payload);
        const sent = every.take (payload, now);
        const seen = leftOut ? own.fall (now) : own.take (payload, now);
        left += leftOut ? 1 : 0;
        assert.deepEqual (seen, sent, `tick ${i}`);
        assert.equal (sent.falling, i >= played.length && Number.isFinite (sent.bars.input.bar), `falling at tick ${i}`);
    }

    assert.ok (left > 250, left + " payloads left out");
    assert.deepEqual (own.snapshot(), every.snapshot());
});
