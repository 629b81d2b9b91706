// Waits for a condition a loaded machine may delay, instead of a fixed pause:
//
//   await until ("the drag's gesture never ended", () => calls.some (isGestureEnd), 20);
//
// test (sync or async) is tried every 100 ms until it returns a true value, which is
// returned; after `seconds` the wait fails with "<what> within <seconds> s".
"use strict";

async function until (what, test, seconds = 20)
{
    const deadline = Date.now() + seconds * 1000;

    for (;;)
    {
        const result = await test();

        if (result)
            return result;

        if (Date.now() > deadline)
            throw new Error (what + " within " + seconds + " s");

        await new Promise ((resolve) => setTimeout (resolve, 100));
    }
}

module.exports = { until };
