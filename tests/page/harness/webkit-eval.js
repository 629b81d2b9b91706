// Prints the value of a page expression evaluated in WebKitGTK, the page
// loaded as the editor loads it. Needs an X display:
//   tests/support/under_xvfb.sh node tests/page/harness/webkit-eval.js EXPRESSION [WIDTH HEIGHT]
// The expression may use await; the page's faults, if any, are printed after it.
"use strict";

const { openWebKitPage } = require ("./webkit.js");

async function main ([expression, width = "1110", height = "694"])
{
    if (expression === undefined)
        throw new Error ("usage: webkit-eval.js EXPRESSION [WIDTH HEIGHT]");

    const session = await openWebKitPage ({ viewport: { width: Number (width), height: Number (height) } });
    let value;

    try
    {
        value = await session.page.evaluate (expression);
    }
    finally
    {
        await session.close();
    }

    console.log (JSON.stringify (value, null, 2));
}

main (process.argv.slice (2)).catch ((error) =>
{
    console.error (error.message);
    process.exitCode = 1;
});
