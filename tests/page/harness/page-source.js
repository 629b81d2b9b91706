// Where the browser tests get the page document from: the one the build
// assembled and embedded (TORVEL_PAGE_DOCUMENT, set by CTest), otherwise a
// fresh assembly of the sources; or an assembly with other module or data
// folders, for tests that need modules of their own.
"use strict";

const fs = require ("fs");
const path = require ("path");
const { assemblePage } = require ("../../../plugin/page/tools/assemble.js");

const pageDir = path.resolve (__dirname, "../../../plugin/page");

function pageDocument (options = {})
{
    if (options.modulesDir === undefined && options.dataDir === undefined && process.env.TORVEL_PAGE_DOCUMENT)
        return fs.readFileSync (process.env.TORVEL_PAGE_DOCUMENT);

    return Buffer.from (assemblePage ({ pageDir, modulesDir: options.modulesDir, dataDir: options.dataDir }), "utf8");
}

module.exports = { pageDocument, pageDir };
