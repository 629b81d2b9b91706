"""What the open window costs, measured by hand (not a test): the real standalone program
under a virtual display, and the CPU time it and every process it starts (the web view
helper, WebKit's processes) take per second of wall time, in four cases side by side:

  idle    no audio device, no input, the pointer outside the window;
  meters  a tone through a private JACK server's dummy driver (as the audio tests do): the
          meters rise to it and then stand (a steady tone's peaks are the same every tick);
  noise   the same with noise (the probe's other signal), so the LEDs move on every tick;
  drag    no audio device, the heat knob dragged up and down with real X input (xdotool).

Each case starts the program afresh with an empty home folder, waits --warm seconds (the page
loads and its power-on sweep ends) and measures over the next --seconds. The virtual X
server's own time is shown beside the total, not in it. With --base, a second build (for
example the parent commit's, built in a worktree of its own) is measured in the same run,
case by case and in alternating order, so that the two figures share the machine's load;
the load average is printed before and after. Last, the frame time of a knob drag in
WebKitGTK for each build's page document (bench/page/drag-frames.js).

  ./scripts/build && tests/support/under_xvfb.sh --screen 2560x1600x24 \\
      python3 bench/window-cost.py [--base OTHER/build] [--warm 30] [--seconds 20] [--cases idle,meters,noise,drag]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))

from jack_session import StandaloneOnJack  # noqa: E402
from processor_waits import display_server, family  # noqa: E402
from x11_windows import Windows  # noqa: E402

CASES = ("idle", "meters", "noise", "drag")
TICKS = os.sysconf("SC_CLK_TCK")
# The heat knob's cap on the plate (plate pixels), where the drag takes hold.
HEAT_CAP = (217, 591)


class Build:
    def __init__(self, label, folder):
        self.label = label
        self.program = os.path.join(folder, "plugin", "Torvel_artefacts", "Release", "Standalone", "TORVEL")
        self.settings_tool = os.path.join(folder, "tests", "audio", "torvel_standalone_settings")
        self.probe = os.path.join(folder, "tests", "audio", "torvel_jack_probe")
        self.document = os.path.join(folder, "plugin", "page", "TORVELplugin.html")
        for path in (self.program, self.settings_tool, self.probe, self.document):
            if not os.path.exists(path):
                raise SystemExit(f"{label}: {path} is missing: build that tree first")


# -- CPU time of a process tree ----------------------------------------------------------------

def cpu_ticks(pid):
    """(name, user + system ticks of the process itself), or None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as text:
            stat = text.read()
    except OSError:
        return None
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    fields = stat[stat.rindex(")") + 2:].split()
    return name, int(fields[11]) + int(fields[12])


def snapshot(pids):
    return {pid: ticks for pid, ticks in ((pid, cpu_ticks(pid)) for pid in pids) if ticks is not None}


def measure_tree(root_pid, seconds, extra_pids=()):
    """Percent of one core per process name over the next seconds: the tree under root_pid
    (processes that start meanwhile count from zero), and the extra processes apart."""
    before = snapshot(family(root_pid) + list(extra_pids))
    start = time.monotonic()
    time.sleep(seconds)
    after = snapshot(family(root_pid) + list(extra_pids))
    wall = time.monotonic() - start
    shares = {}
    for pid, (name, ticks) in after.items():
        used = ticks - before.get(pid, (name, 0))[1]
        key = "X server" if pid in extra_pids else name
        shares[key] = shares.get(key, 0.0) + 100.0 * used / TICKS / wall
    return shares


# -- the cases ----------------------------------------------------------------------------------

def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout.strip()


def web_view_box():
    """(x, y, width, height) of the helper's plug window on the screen, or None."""
    with Windows() as windows:
        plug = next((w for w in windows.find(name="^torvel-webview-helper$") if w.width > 100), None)
    return (plug.x, plug.y, plug.width, plug.height) if plug else None


def start_drag(seconds):
    """Holds the heat knob and moves it up and down for seconds, paced like a hand (one move
    each 16 ms), as one xdotool process; returns it."""
    box = web_view_box()
    if box is None:
        raise SystemExit("no web view window to drag in")
    x0, y0, width, height = box
    scale = min(width / 1586, height / 992)
    x = round(x0 + (width - 1586 * scale) / 2 + HEAT_CAP[0] * scale)
    y = round(y0 + (height - 992 * scale) / 2 + HEAT_CAP[1] * scale)
    steps = ["mousemove", x, y, "mousedown", 1]
    for step in range(int(seconds / 0.016)):
        phase = (step % 40) / 40
        rise = 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase
        steps += ["sleep", "0.016", "mousemove", x, y - round(120 * rise)]
    steps += ["mouseup", 1]
    return subprocess.Popen(["xdotool", *map(str, steps)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_case(build, case, options):
    warm, seconds = options.warm, options.seconds
    width, height = (int(v) for v in xdotool("getdisplaygeometry").split())
    xdotool("mousemove", width - 1, height - 1)  # the screen's far corner, away from the window
    if case in ("meters", "noise"):
        with StandaloneOnJack(build.program, build.settings_tool) as session:
            signal = "tone" if case == "meters" else "noise"
            probe = subprocess.Popen([build.probe, "--server", session.server, "--client", session.client,
                                      "--signal", signal, "--settle", str(warm + seconds + 5), "--record", "0"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(warm)
                return measure_tree(session.program_pid, seconds, display_server())
            finally:
                probe.kill()
                probe.wait()

    home = tempfile.mkdtemp(prefix="torvel-window-cost-")
    program = subprocess.Popen([build.program], env=dict(os.environ, HOME=home), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warm)
        drag = start_drag(seconds + 2) if case == "drag" else None
        if drag is not None:
            time.sleep(1)
        shares = measure_tree(program.pid, seconds, display_server())
        if drag is not None:
            drag.wait()
        return shares
    finally:
        program.send_signal(2)
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
        shutil.rmtree(home, ignore_errors=True)


# -- the report ----------------------------------------------------------------------------------

def summary(shares):
    names = {"TORVEL": "program", "torvel-webview-": "helper", "WebKitWebProces": "web", "WebKitNetworkPr": "network"}
    row = {"program": 0.0, "helper": 0.0, "web": 0.0, "network": 0.0, "other": 0.0}
    for name, share in shares.items():
        if name != "X server":
            row[names.get(name, "other")] += share
    row["total"] = sum(row.values())
    row["X server"] = shares.get("X server", 0.0)
    return row


def load_average():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--base", help="another build tree to measure in the same run")
    parser.add_argument("--warm", type=float, default=30.0)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--cases", default=",".join(CASES))
    parser.add_argument("--no-frames", action="store_true", help="leave out the WebKitGTK drag frame times")
    options = parser.parse_args()
    cases = [case for case in options.cases.split(",") if case]
    if not cases or any(case not in CASES for case in cases):
        parser.error(f"--cases takes some of {','.join(CASES)}")
    if not os.environ.get("DISPLAY"):
        parser.error("no X display: run it under tests/support/under_xvfb.sh --screen 2560x1600x24")

    builds = [Build("this", options.build)] + ([Build("base", options.base)] if options.base else [])
    print(f"load average before: {load_average()}  ({os.cpu_count()} cores)", flush=True)
    results = {}
    for index, case in enumerate(cases):
        order = builds if index % 2 == 0 else list(reversed(builds))
        for build in order:
            results[(build.label, case)] = summary(run_case(build, case, options))
            print(f"  measured {case} of {build.label}", flush=True)

    columns = ["program", "helper", "web", "network", "other", "total", "X server"]
    print(f"\nCPU, percent of one core, over {options.seconds:g} s after {options.warm:g} s")
    print(f"  {'case':<8}{'build':<7}" + "".join(f"{c:>10}" for c in columns))
    for case in cases:
        for build in builds:
            row = results[(build.label, case)]
            print(f"  {case:<8}{build.label:<7}" + "".join(f"{row[c]:>10.1f}" for c in columns))
        if options.base:
            base, this = results[("base", case)]["total"], results[("this", case)]["total"]
            print(f"  {case:<8}this / base, total: {this / base:.3f}" if base > 0 else "")

    if not options.no_frames and "drag" in cases:
        frames = subprocess.run(["node", os.path.join(HERE, "page", "drag-frames.js")]
                                + [f"{build.label}={build.document}" for build in builds],
                                capture_output=True, text=True)
        print("\nknob drag in WebKitGTK, per frame (ms): median, 90th percentile; frames per second")
        for line in frames.stdout.splitlines():
            row = json.loads(line)
            print(f"  {row['label']:<7}{row['median']:>8.1f}{row['p90']:>8.1f}{row['fps']:>8.1f}")
        if frames.returncode != 0:
            print(frames.stderr.strip())
    print(f"\nload average after: {load_average()}")


if __name__ == "__main__":
    main()
