// Draws the faceplate's art from the one table (../../art/faceplate.json): every layer as the
// photograph shows it (art/layers/<id>.png) and the atlas of clean pictures
// (art/knob-atlas.png). Run by hand after changing the table or a painter, then commit the
// pictures; the page build only reads them.
//
//   node plugin/page/tools/art/generate.js [--only id,id,...] [--preview out.png] [--meter-preview dB out.png]
//
// The painters (paint/*.js) run in Debian's Chromium through the playwright-core the page tests
// already pin: a 2-D canvas with no native npm module to build or download, and the page's own
// dial, text, recipe and switch drawing loaded beside the painters, so the art and the page draw
// arcs, needles and texts the same way. The PNG bytes are written here (png.js), so the same
// pixels always give the same files. The lettering uses the Liberation fonts of
// scripts/debian-packages.txt.
"use strict";

const fs = require ("fs");
const path = require ("path");
const { encodePng } = require ("./png.js");
const { readTable } = require ("../art-blocks.js");

const pageDir = path.resolve (__dirname, "..", "..");
const artDir = path.join (pageDir, "art");
const chromiumPath = process.env.TORVEL_CHROMIUM || "/usr/bin/chromium";
const chromiumArgs = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                      "--font-render-hinting=none", "--disable-lcd-text"];

// The page's own drawing the art shares.
const sharedPageFiles = [
    "modules/knobs/10-dial-geometry.js", "modules/knobs/20-track.js", "modules/knobs/30-needle.js",
    "modules/skin/30-pixel-recipes.js", "modules/skin/45-text-drawing.js", "modules/skin/52-bass-switch.js",
    "modules/adda/10-layout.js", "modules/adda/20-values.js"
];

function painterScript (table)
{
    const paintDir = path.join (__dirname, "paint");
    const painters = fs.readdirSync (paintDir).filter ((name) => name.endsWith (".js")).sort().map ((name) => path.join (paintDir, name));
    const sources = sharedPageFiles.map ((file) => path.join (pageDir, file)).concat (painters)
                        .map ((file) => fs.readFileSync (file, "utf8"));

    return "(function () {\n\"use strict\";\nconst ART_TABLE = " + JSON.stringify (table) + ";\n" + sources.join ("\n") + "\n})();";
}

// Every picture the generator writes: its id (for --only), the painter that draws it in the
// page (a FaceplateArt function and its argument) and its file under art/. A new picture is one
// more entry here and one more painter.
function pictures (table)
{
    return table.layers.map ((layer) => ({ id: layer.id, draw: ["layerPixels", layer.id], file: "layers/" + layer.id + ".png" }))
                .concat ([{ id: "atlas", draw: ["atlasPixels", null], file: table.knobRendering.atlas.file },
                          { id: "drosk-gr-face", draw: ["grFacePicture", null], file: table.pluginArt["drosk-gr-face"].file },
                          { id: "drosk-gr-needle", draw: ["grNeedlePixels", null], file: table.pluginArt["drosk-gr-needle"].file }]);
}

function parseArguments (args)
{
    const options = { only: null, preview: null, meterPreview: null };

    for (let i = 0; i < args.length; ++i)
    {
        if (args[i] === "--only")
            options.only = new Set (args[++i].split (","));
        else if (args[i] === "--preview")
            options.preview = path.resolve (args[++i]);
        else if (args[i] === "--meter-preview")
            options.meterPreview = { db: Number (args[++i]), file: path.resolve (args[++i]) };
        else
            throw new Error ("unknown argument " + args[i]);
    }

    return options;
}

async function main (args)
{
    const options = parseArguments (args);
    const table = readTable (artDir);
    const { chromium } = require ("playwright-core");
    const browser = await chromium.launch ({ executablePath: chromiumPath, args: chromiumArgs, headless: true });

    try
    {
        const page = await browser.newPage();
        const errors = [];
        page.on ("pageerror", (error) => errors.push (error.message));
        await page.setContent ("<!doctype html><html><body></body></html>");
        await page.addScriptTag ({ content: painterScript (table) });

        if (errors.length > 0)
            throw new Error ("the painters did not load: " + errors.join ("; "));

        let bytes = 0;

        for (const picture of pictures (table))
        {
            if (options.only && ! options.only.has (picture.id))
                continue;

            const pixels = await page.evaluate (([name, argument]) => window.FaceplateArt[name] (argument), picture.draw);
            // A painter gives raw pixels (written here as PNG) or a JPEG the browser encoded.
            const png = pixels.jpeg ? Buffer.from (pixels.jpeg, "base64")
                                    : encodePng (pixels.width, pixels.height, Buffer.from (pixels.rgba, "base64"));
            fs.mkdirSync (path.dirname (path.join (artDir, picture.file)), { recursive: true });
            fs.writeFileSync (path.join (artDir, picture.file), png);
            bytes += png.length;
        }

        if (options.meterPreview !== null)
        {
            const url = await page.evaluate ((db) => window.FaceplateArt.grPreview (db), options.meterPreview.db);
            fs.writeFileSync (options.meterPreview.file, Buffer.from (url.slice (url.indexOf (",") + 1), "base64"));
        }

        if (options.preview)
        {
            const url = await page.evaluate (() => window.FaceplateArt.preview());
            fs.writeFileSync (options.preview, Buffer.from (url.slice (url.indexOf (",") + 1), "base64"));
        }

        if (errors.length > 0)
            throw new Error ("the painters failed: " + errors.join ("; "));

        console.log ("wrote " + bytes + " bytes of pictures");
    }
    finally
    {
        await browser.close();
    }
}

main (process.argv.slice (2)).catch ((error) =>
{
    console.error ("art generation failed: " + error.message);
    process.exitCode = 1;
});
