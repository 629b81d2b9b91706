"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { assemblePage, wrapModule, moduleNames } = require ("../../../plugin/page/tools/assemble.js");

const pageDir = path.resolve (__dirname, "../../../plugin/page");

function scratchFolder (files)
{
    const root = fs.mkdtempSync (path.join (os.tmpdir(), "torvel-page-"));

    for (const [name, text] of Object.entries (files))
    {
        fs.mkdirSync (path.dirname (path.join (root, name)), { recursive: true });
        fs.writeFileSync (path.join (root, name), text);
    }

    return root;
}

function codeBlock (document, name)
{
    const match = new RegExp ('<script type="text/plain" id="code-' + name + '">([\\s\\S]*?)</script>').exec (document);
    assert.ok (match, "no block code-" + name);
    return match[1];
}

test ("modules are wrapped by kind, and an empty module gives an empty block", () =>
{
    const cases = [
        ["core", "let a = 1;\n", "\"use strict\";\nlet a = 1;"],
        ["canvasfilter", "x();\n", "(function () {\nx();\n})();"],
        ["fx", "x();\n", "(function () {\n\"use strict\";\nx();\n})();"],
        ["native", "x();", "(function () {\n\"use strict\";\nx();\n})();"],
        ["skin", "", ""],
        ["core", "\n  \n", ""]
    ];

    for (const [name, joined, expected] of cases)
        assert.strictEqual (wrapModule (name, joined), expected, name + " " + JSON.stringify (joined));
});

test ("a module joins its folder's .js files in file-name order; missing folders give empty blocks", () =>
{
    const modulesDir = scratchFolder ({
        "meters/20-second.js": "second();",
        "meters/10-first.js": "first();\n",
        "meters/notes.txt": "not code",
        "bridge/10-only.js": "only();\n"
    });

    const document = assemblePage ({ pageDir, modulesDir });

    assert.strictEqual (codeBlock (document, "meters"), "(function () {\n\"use strict\";\nfirst();\nsecond();\n})();");
    assert.strictEqual (codeBlock (document, "knobs"), "");

    const order = [...document.matchAll (/<script type="text\/plain" id="code-([a-z]+)">/g)].map ((m) => m[1]);
    assert.deepStrictEqual (order, moduleNames);
});

test ("text that would break out of its element, and data blocks that are not one JSON object, stop the build", () =>
{
    const cases = [
        [{ modules: { "fx/10-a.js": "s = '</SCRIPT>';" } }, /module fx contains "<\/script"/],
        [{ modules: { "fx/10-a.js": "s = '<!-- x';" } }, /module fx contains "<!--"/],
        [{ data: { "torvel-dials.json": "[1, 2]" } }, /torvel-dials\.json must hold one JSON object/],
        [{ data: { "torvel-art.json": "{\"a\": }" } }, /torvel-art\.json is not valid JSON/],
        [{ data: { "torvel-art.json": "{\"a\": \"</script>\"}" } }, /torvel-art\.json contains "<\/script"/]
    ];

    for (const [change, expected] of cases)
    {
        const modulesDir = scratchFolder (change.modules || {});
        const data = {};

        for (const id of ["torvel-art", "torvel-plugin-art", "torvel-dials", "torvel-meter-art"])
            data[id + ".json"] = "{}";

        const dataDir = scratchFolder (Object.assign (data, change.data || {}));
        assert.throws (() => assemblePage ({ pageDir, modulesDir, dataDir }), expected);
    }
});

test ("a long data block is written in pieces of at most 64 KB that join back to its text, never splitting a surrogate pair", () =>
{
    const { dataPieces, dataPieceLength } = require ("../../../plugin/page/tools/assemble.js");
    const emoji = "\u{1F3DB}";
    const text = "{\"a\":\"" + "x".repeat (dataPieceLength - 7) + emoji + "y".repeat (2 * dataPieceLength) + "\"}";
    const pieces = dataPieces (text);

    assert.strictEqual (pieces.join (""), text);
    assert.ok (pieces.every ((p) => p.length <= dataPieceLength && ! /[\ud800-\udbff]$/.test (p) && ! /^[\udc00-\udfff]/.test (p)));
    assert.deepStrictEqual (dataPieces ("{}"), ["{}"]);
    assert.deepStrictEqual (dataPieces (""), [""]);

    const document = assemblePage ({ pageDir });
    const continued = [...document.matchAll (/<script type="application\/json" data-continues="([a-z-]+)">/g)].map ((m) => m[1]);
    assert.ok (continued.length > 40 && continued.every ((id) => ["torvel-art", "torvel-meter-art", "torvel-plugin-art"].includes (id)), "the art's blocks come in pieces");
});
