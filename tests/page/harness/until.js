// Waits for a condition a loaded machine may delay, instead of a fixed pause:
//
//   await until ("the drag's gesture never ended", () => calls.some (isGestureEnd), 20);
//
// test (sync or async) is tried every 100 ms (or every `everyMs`, for a test that is cheap
// and waits for something quick) until it returns a true value, which is
// returned; after `seconds` the wait fails with "<what> within <seconds> s". The seconds
// stretch by TORVEL_TIME_SCALE (a whole number that sanitizer build trees set, whose
// programs run several times slower), exported as timeScale for other waits.
"use strict";

const timeScale = Math.max (1, Number.parseInt (process.env.TORVEL_TIME_SCALE || "1", 10) || 1);

async function until (what, test, seconds = 20, everyMs = 100)
{
    seconds *= timeScale;
    const deadline = Date.now() + seconds * 1000;

    for (;;)
    {
        const result = await test();

        if (result)
            return result;

        if (Date.now() > deadline)
            throw new Error (what + " within " + seconds + " s");

        await new Promise ((resolve) => setTimeout (resolve, everyMs));
    }
}

module.exports = { until, timeScale };
