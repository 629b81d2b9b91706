// Opens a page session with open (options), runs body (session) and closes the
// session, also when body fails; the faults check of close() runs only after
// body succeeded, so the first failure is the one reported.
"use strict";

async function withSession (open, options, body)
{
    const session = await open (options);

    try
    {
        await body (session);
    }
    catch (error)
    {
        await session.close().catch (() => {});
        throw error;
    }

    await session.close();
}

module.exports = { withSession };
