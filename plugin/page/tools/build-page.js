// Build step: assembles the page document and writes it, together with the
// C++ source that embeds it, into the build tree.
//   node build-page.js <page folder> <document file> <C++ file>
"use strict";

const fs = require ("fs");
const { assemblePage } = require ("./assemble.js");
const { documentSource } = require ("./embed.js");

function main (args)
{
    if (args.length !== 3)
    {
        console.error ("usage: node build-page.js <page folder> <document file> <C++ file>");
        return 2;
    }

    const [pageDir, documentFile, sourceFile] = args;
    let document;

    try
    {
        document = Buffer.from (assemblePage ({ pageDir }), "utf8");
    }
    catch (error)
    {
        console.error ("page build failed: " + error.message);
        return 1;
    }

    fs.writeFileSync (documentFile, document);
    fs.writeFileSync (sourceFile, documentSource (document));
    return 0;
}

process.exitCode = main (process.argv.slice (2));
