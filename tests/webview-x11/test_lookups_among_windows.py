"""The window tests' lookups hold while another client's short-lived windows come and go
(tests/support/window_churn.py), on a virtual display of the test's own.

A window of the test's own, mapped and named, is looked up LOOKUPS times by the support's
lookup (tests/support/x11_windows.py), as the Python support calls it and as the JavaScript
support runs it (its command form), each time while the churn runs: every lookup must find
it, exactly once. For comparison, and to show that the churn makes lookups meet windows
that went meanwhile, `xwininfo -root -tree` and `xdotool search` run as often, the
times they failed reported (standalone_lookups_among_windows.figures.txt), not judged.

Usage: test_lookups_among_windows.py [--lookups 40]
"""
import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)

from on_display import rerun_on_display  # noqa: E402
from window_churn import WindowChurn  # noqa: E402
from x11_windows import Windows, xlib  # noqa: E402

NAME = "lookup target"
FIGURES = "standalone_lookups_among_windows.figures.txt"
# The churn has run this long before the lookups start, and must still run as they end.
WARM_UP_SECONDS = 1.0


def own_window():
    """A mapped window named NAME on a connection of its own; (its id, the connection)."""
    x11 = xlib()
    display = x11.XOpenDisplay(None)
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 40, 30, 320, 200, 0, 0, 0)
    x11.XStoreName(display, window, NAME.encode())
    x11.XMapWindow(display, window)
    x11.XSync(display, 0)
    return window, (x11, display)


def tally(lookups, run):
    """How many of `lookups` runs of run() returned false."""
    return sum(0 if run() else 1 for _ in range(lookups))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lookups", type=int, default=40)
    parser.add_argument("--on-display", action="store_true")
    options = parser.parse_args()
    rerun_on_display(__file__, options, screen="640x480x24")

    window, (x11, display) = own_window()
    target = f"^{NAME}$"
    faults = []
    with Windows() as windows, WindowChurn() as churn:
        time.sleep(WARM_UP_SECONDS)
        began = time.monotonic()
        gone_before = windows.vanished_requests
        in_process = [windows.find(name=target) for _ in range(options.lookups)]
        met = windows.vanished_requests - gone_before
        as_command = [subprocess.run([sys.executable, os.path.join(SUPPORT, "x11_windows.py"), "--name", target],
                                     capture_output=True, text=True) for _ in range(options.lookups)]
        xwininfo = tally(options.lookups, lambda: subprocess.run(["xwininfo", "-root", "-tree"],
                                                                 capture_output=True).returncode == 0)
        xdotool = tally(options.lookups, lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", target],
                                                                capture_output=True).returncode == 0)
        seconds = time.monotonic() - began
        churning = churn.running()

    x11.XCloseDisplay(display)
    expected_line = f"{window} 40 30 320 200 {NAME}\n"
    found_in_process = sum(1 for found in in_process if [w.id for w in found] == [window])
    found_as_command = sum(1 for run in as_command if run.returncode == 0 and run.stdout == expected_line)
    if found_in_process != options.lookups:
        faults.append(f"the lookup found the window once in only {found_in_process} of {options.lookups} tries; "
                      f"one found {next(found for found in in_process if [w.id for w in found] != [window])}")
    if found_as_command != options.lookups:
        missed = next(run for run in as_command if run.returncode != 0 or run.stdout != expected_line)
        faults.append(f"the lookup as a command found the window once in only {found_as_command} of "
                      f"{options.lookups} tries; one ended with status {missed.returncode}, printing "
                      f"{missed.stdout!r} {missed.stderr!r}")
    if not churning:
        faults.append("the churn had ended before the lookups did")

    line = (f"with another client's windows coming and going, the support's lookup found the window "
            f"{found_in_process} of {options.lookups} times in the process (meeting {met} windows that went "
            f"meanwhile) and {found_as_command} of {options.lookups} as a command; xwininfo -root -tree failed "
            f"{xwininfo} of {options.lookups} times, xdotool search {xdotool} of {options.lookups} "
            f"(all in {seconds:.1f} s)")
    print(line)
    with open(FIGURES, "w", encoding="utf-8") as figures:
        figures.write(line + "\n")
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
