"use strict";
// openbox, for the window checks that need a window manager, on the test's display (as
// tests/support/window_manager.py starts it for the Python tests):
//
//   const manager = await startOpenbox (outputDir);   // resolves once it manages the screen
//
// openbox starts without a session manager (--sm-disable), what it prints kept in
// openbox.log in the given folder. It manages the screen once it names itself on the root
// window (_NET_SUPPORTING_WM_CHECK). When it has not within `startSeconds` (stretched by the
// time scale), the promise rejects saying which: openbox ended, with its exit status and what
// it printed; or it ran and never named itself, with what it printed. It runs until
// manager.stop(), or until the checks' process ends.
const fs = require ("fs");
const path = require ("path");
const { spawn, execFileSync } = require ("child_process");
const { until, timeScale } = require ("../page/harness/until.js");

const startSeconds = 30;

function managesTheScreen()
{
    try { return /window id # 0x/.test (execFileSync ("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { encoding: "utf8" })); }
    catch (error) { return false; }
}

async function startOpenbox (logFolder)
{
    fs.mkdirSync (logFolder, { recursive: true });
    const logPath = path.join (logFolder, "openbox.log");
    const log = fs.openSync (logPath, "w");
    const manager = spawn ("openbox", ["--sm-disable"], { stdio: ["ignore", log, log] });
    fs.closeSync (log);
    manager.unref(); // it runs until the checks end, and must not keep them from ending

    let ended = null;
    manager.on ("error", (error) => { ended = error.code === "ENOENT" ? "openbox is not installed (./scripts/setup installs it)"
                                                                       : "openbox did not start: " + error.message; });
    manager.on ("exit", (code, signal) => { ended = ended || "openbox ended with " + (signal ? "signal " + signal : "status " + code)
                                                             + " before it managed the screen"; });
    const stop = () => { if (manager.exitCode === null && manager.signalCode === null) manager.kill(); };
    process.on ("exit", stop);

    const printed = () =>
    {
        const text = fs.readFileSync (logPath, "utf8").trim();
        return text === "" ? "; it printed nothing" : "; it printed: " + text;
    };

    try
    {
        await until ("openbox never managed the screen", () => managesTheScreen() || ended !== null, startSeconds, 50);
    }
    catch (error)
    {
        stop();
        throw new Error ("openbox (process " + manager.pid + ") ran for " + startSeconds * timeScale
                         + " s and never named itself on the root window (_NET_SUPPORTING_WM_CHECK)" + printed());
    }

    if (ended !== null)
        throw new Error (ended + printed());

    return { pid: manager.pid, stop };
}

module.exports = { startOpenbox };
