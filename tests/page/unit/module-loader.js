"use strict";
// Loads the pure files of one page module the way the page build joins them: the other modules'
// files it shares, then every file of the folder that exports for Node, in file-name order, as one strict script sharing one scope.
const fs = require ("node:fs");
const path = require ("node:path");

const { sharedModuleFiles } = require ("../../../plugin/page/tools/assemble.js");

const modulesDir = path.join (__dirname, "..", "..", "..", "plugin", "page", "modules");

function loadPageModule (name)
{
    const dir = path.join (modulesDir, name);
    const own = fs.readdirSync (dir).filter ((f) => f.endsWith (".js")).sort().map ((f) => path.join (dir, f));
    const shared = (sharedModuleFiles[name] || []).map ((relative) => path.join (modulesDir, relative));
    const text = shared.concat (own)
                   .map ((file) => fs.readFileSync (file, "utf8"))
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
