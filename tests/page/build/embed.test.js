"use strict";

const test = require ("node:test");
const assert = require ("node:assert");
const fs = require ("fs");
const os = require ("os");
const path = require ("path");
const { execFileSync } = require ("child_process");
const { documentSource } = require ("../../../plugin/page/tools/embed.js");

// Every byte value, quotes and backslashes before digits, a newline at a piece
// boundary, zero bytes and trigraph-like runs, compiled and read back.
test ("the generated C++ holds exactly the document's bytes and a zero after them", () =>
{
    const all = Buffer.alloc (256);
    all.forEach ((_, i) => { all[i] = i; });

    const document = Buffer.concat ([
        Buffer.from ("<head>\"1\\2\\\\3??=??/\n·é\u2028\x007"),
        all,
        Buffer.alloc (4095, 0x61), Buffer.from ("\n\n"),
        Buffer.alloc (5000, 0x5c),
        Buffer.from ("\x011 end")
    ]);

    const folder = fs.mkdtempSync (path.join (os.tmpdir (), "torvel-embed-"));
    const program = path.join (folder, "dump");

    fs.writeFileSync (path.join (folder, "document.cpp"), documentSource (document));
    fs.writeFileSync (path.join (folder, "dump.cpp"),
        "#include <cstdio>\n"
        + "namespace TorvelUi { extern const char* const TORVELplugin_html; extern const int TORVELplugin_htmlSize; }\n"
        + "int main() { std::fwrite (TorvelUi::TORVELplugin_html, 1, (size_t) TorvelUi::TORVELplugin_htmlSize + 1, stdout); }\n");

    execFileSync ("c++", ["-std=c++17", "-Wall", "-Werror", "-o", program,
                          path.join (folder, "document.cpp"), path.join (folder, "dump.cpp")]);
    const dumped = execFileSync (program, { maxBuffer: 1 << 24 });

    assert.strictEqual (dumped.length, document.length + 1);
    assert.ok (dumped.subarray (0, document.length).equals (document));
    assert.strictEqual (dumped[document.length], 0);
});
