"use strict";
// Loads the pure files of one page module the way the page build joins them: every file of the
// folder that exports for Node, in file-name order, as one strict script sharing one scope.
const fs = require ("node:fs");
const path = require ("node:path");

const modulesDir = path.join (__dirname, "..", "..", "..", "plugin", "page", "modules");

function loadPageModule (name)
{
    const dir = path.join (modulesDir, name);
    const text = fs.readdirSync (dir)
                   .filter ((f) => f.endsWith (".js"))
                   .sort()
                   .map ((f) => fs.readFileSync (path.join (dir, f), "utf8"))
                   .filter ((source) => source.includes ("module.exports"))
                   .join ("\n");
    const exported = {};
    const moduleShim = {
        get exports () { return exported; },
        set exports (value) { Object.assign (exported, value); }
    };

    new Function ("module", "\"use strict\";\n" + text) (moduleShim);
    return exported;
}

module.exports = { loadPageModule };
