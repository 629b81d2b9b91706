// Assembles the page document from its sources: the shell (shell.html), whose
// placeholder lines "@@<file>@@", "@@json-blocks@@" and "@@module-blocks@@"
// are replaced by a source file's text, the JSON data blocks and the module
// blocks in run order. A data block comes from data/<id>.json, or, where the
// data folder has no such file, from the faceplate's art (art-blocks.js).
"use strict";

const fs = require ("fs");
const path = require ("path");
const { artBlockTexts } = require ("./art-blocks.js");

const jsonBlockIds = ["torvel-art", "torvel-plugin-art", "torvel-dials", "torvel-meter-art"];

const moduleNames = ["canvasfilter", "native", "core", "meters", "knobs", "skin", "bridge", "adda", "fx"];

// The longest text one data block element carries. WebKit appends a script
// element's text piece by piece as the document arrives (8 KB at a time from
// the editor's resource provider), copying all of it each time, so a block of
// megabytes takes seconds to parse; a longer block is written as the block and
// "data-continues" elements, which the loader joins back before any module runs.
const dataPieceLength = 65536;

function stripFinalNewline (text)
{
    return text.endsWith ("\n") ? text.slice (0, -1) : text;
}

// Text inside a raw-text element must not be able to close it early, nor
// (inside a script) open the comment-like escape state of the HTML parser.
function checkRawText (text, elementName, what)
{
    const lower = text.toLowerCase();

    if (lower.includes ("</" + elementName))
        throw new Error (what + " contains \"</" + elementName + "\", which would end its element early");

    if (elementName === "script" && lower.includes ("<!--"))
        throw new Error (what + " contains \"<!--\", which the HTML parser treats specially inside a script");

    return text;
}

// Files of another module (in the page's own modules folder) that a module runs in its own
// scope too, before its own files: the AD/DA screen draws its knobs and lights its keys with the
// faceplate's own arithmetic, and its knobs glide as the overlay's do; every module that owns
// something Escape closes asks the one rule of what lies on top.
const escapeOrder = "core/12-escape-order.js";
const sharedModuleFiles = {
    skin: [escapeOrder],
    bridge: [escapeOrder],
    adda: ["knobs/10-dial-geometry.js", "knobs/20-track.js", "knobs/30-needle.js", "knobs/40-dial-cache.js", "skin/30-pixel-recipes.js",
           "fx/20-motion-math.js", escapeOrder],
    fx: [escapeOrder]
};

function withNewline (text)
{
    return text.endsWith ("\n") ? text : text + "\n";
}

function joinModuleFiles (folder, sharedDir, shared)
{
    if (! fs.existsSync (folder))
        return "";

    const names = fs.readdirSync (folder).filter ((name) => name.endsWith (".js")).sort();

    if (names.length === 0)
        return "";

    const sharedTexts = (shared || []).map ((relative) => withNewline (fs.readFileSync (path.join (sharedDir, relative), "utf8")));

    return sharedTexts.concat (names.map ((name) => withNewline (fs.readFileSync (path.join (folder, name), "utf8")))).join ("");
}

// Every module runs in strict mode in its own function scope, except core
// (strict, at the page's top level) and canvasfilter (not strict).
function wrapModule (name, joined)
{
    const body = stripFinalNewline (joined);

    if (body.trim() === "")
        return "";

    if (name === "core")
        return "\"use strict\";\n" + body;

    if (name === "canvasfilter")
        return "(function () {\n" + body + "\n})();";

    return "(function () {\n\"use strict\";\n" + body + "\n})();";
}

function moduleBlocks (modulesDir, sharedDir)
{
    return moduleNames.map ((name) =>
    {
        const code = wrapModule (name, joinModuleFiles (path.join (modulesDir, name), sharedDir, sharedModuleFiles[name]));
        checkRawText (code, "script", "module " + name);
        return "<script type=\"text/plain\" id=\"code-" + name + "\">" + code + "</script>";
    }).join ("\n");
}

// The pieces of a data block's text, never splitting a surrogate pair.
function dataPieces (text)
{
    const pieces = [];

    for (let at = 0; at < text.length || pieces.length === 0;)
    {
        let end = Math.min (text.length, at + dataPieceLength);
        const last = text.charCodeAt (end - 1);

        if (end < text.length && last >= 0xd800 && last <= 0xdbff)
            end -= 1;

        pieces.push (text.slice (at, end));
        at = end;
    }

    return pieces;
}

function dataBlockElements (id, text)
{
    return dataPieces (text).map ((piece, i) => i === 0
        ? "<script type=\"application/json\" id=\"" + id + "\">" + piece + "</script>"
        : "<script type=\"application/json\" data-continues=\"" + id + "\">" + piece + "</script>").join ("\n");
}

function jsonBlocks (dataDir, artDir)
{
    let art = null;

    return jsonBlockIds.map ((id) =>
    {
        let file = path.join (dataDir, id + ".json");
        let text;

        if (fs.existsSync (file))
        {
            text = stripFinalNewline (fs.readFileSync (file, "utf8")).trim();
        }
        else
        {
            art = art || artBlockTexts (artDir);

            if (! Object.prototype.hasOwnProperty.call (art, id))
                throw new Error (file + " is missing");

            text = art[id];
            file = "the art's block " + id;
        }

        let value;

        try
        {
            value = JSON.parse (text);
        }
        catch (error)
        {
            throw new Error (file + " is not valid JSON: " + error.message);
        }

        if (value === null || typeof value !== "object" || Array.isArray (value))
            throw new Error (file + " must hold one JSON object");

        checkRawText (text, "script", file);
        return dataBlockElements (id, text);
    }).join ("\n");
}

function includedFile (pageDir, relative)
{
    const file = path.resolve (pageDir, relative);

    if (path.relative (pageDir, file).startsWith (".."))
        throw new Error ("placeholder " + relative + " points outside the page folder");

    const text = stripFinalNewline (fs.readFileSync (file, "utf8"));
    const element = relative.endsWith (".css") ? "style" : "script";
    return checkRawText (text, element, relative);
}

// options: pageDir (folder of shell.html), and optionally modulesDir, dataDir
// and artDir (default: pageDir/modules, pageDir/data and pageDir/art).
// Returns the document.
function assemblePage (options)
{
    const pageDir = path.resolve (options.pageDir);
    const modulesDir = options.modulesDir || path.join (pageDir, "modules");
    const dataDir = options.dataDir || path.join (pageDir, "data");
    const artDir = options.artDir || path.join (pageDir, "art");
    const shell = fs.readFileSync (path.join (pageDir, "shell.html"), "utf8");

    return shell.split ("\n").map ((line) =>
    {
        const placeholder = /^@@(.+)@@$/.exec (line);

        if (placeholder === null)
            return line;

        if (placeholder[1] === "json-blocks")
            return jsonBlocks (dataDir, artDir);

        if (placeholder[1] === "module-blocks")
            return moduleBlocks (modulesDir, path.join (pageDir, "modules"));

        return includedFile (pageDir, placeholder[1]);
    }).join ("\n");
}

module.exports = { assemblePage, wrapModule, moduleNames, jsonBlockIds, dataPieces, dataPieceLength, sharedModuleFiles };
