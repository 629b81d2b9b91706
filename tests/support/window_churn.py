"""Another client's short-lived windows on the display, coming and going all the
while, as a desktop's tooltips, notifications and transient windows come and go:
a window test that asks the X server about the windows must hold while they do.

Keeps about WINDOWS unmapped, named windows alive, each for LIFETIME_MS: a new one
is made every LIFETIME_MS / WINDOWS and those older than LIFETIME_MS are destroyed
(by default 40 windows of 20 ms, 2000 windows a second). They are never mapped, so
nothing on the screen changes, but every walk of the window tree meets them.

    window_churn.py [--windows 40] [--lifetime-ms 20] [-- COMMAND [ARGS...]]

With COMMAND: runs it on the caller's display while the windows come and go,
then stops them and exits with COMMAND's status. Without: runs until it gets
SIGTERM or SIGINT. Either way it ends by printing to standard error how many
windows it made over how many seconds. Run it under tests/support/under_xvfb.sh.

From a Python test: `with WindowChurn(): ...` runs the command form beside the test.
"""
import argparse
import collections
import os
import signal
import subprocess
import sys
import time

from x11_windows import xlib

HERE = os.path.dirname(os.path.abspath(__file__))


def churn(windows, lifetime_ms, keep_going):
    """Makes and destroys windows until keep_going() is false; returns how many it made and
    over how many seconds."""
    x11 = xlib()
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("window_churn: no X display")
    root = x11.XDefaultRootWindow(display)
    lifetime, interval = lifetime_ms / 1000, lifetime_ms / 1000 / windows
    alive = collections.deque()  # (destroy after, window)
    made, began = 0, time.monotonic()
    due = began
    try:
        while keep_going():
            now = time.monotonic()
            while alive and alive[0][0] <= now:
                x11.XDestroyWindow(display, alive.popleft()[1])
            window = x11.XCreateSimpleWindow(display, root, made % 64, made % 48, 120, 24, 0, 0, 0)
            x11.XStoreName(display, window, b"short-lived window")
            alive.append((now + lifetime, window))
            made += 1
            # The server is asked to answer now and then, so a server that falls behind
            # slows the churn rather than letting requests pile up in its socket.
            if made % windows == 0:
                x11.XSync(display, 0)
            else:
                x11.XFlush(display)
            due = max(due + interval, now)
            pause = due - time.monotonic()
            if pause > 0:
                time.sleep(pause)
    finally:
        x11.XCloseDisplay(display)  # destroys what is still alive
    return made, time.monotonic() - began


class WindowChurn:
    """Runs the churn beside a Python test, in a process of its own (so that the test's own
    work neither slows it nor is slowed by it)."""

    def __init__(self, windows=40, lifetime_ms=20):
        self._command = [sys.executable, os.path.join(HERE, "window_churn.py"), "--windows", str(windows),
                         "--lifetime-ms", str(lifetime_ms)]
        self._process = None

    def __enter__(self):
        self._process = subprocess.Popen(self._command, stdin=subprocess.DEVNULL)
        return self

    def running(self):
        return self._process.poll() is None

    def __exit__(self, *exc):
        self._process.terminate()
        self._process.wait()
        return False


def main():
    parser = argparse.ArgumentParser(description="Keeps short-lived unmapped windows coming and going.")
    parser.add_argument("--windows", type=int, default=40, help="how many live at a time")
    parser.add_argument("--lifetime-ms", type=float, default=20.0, help="how long each lives")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if options.windows < 1 or options.lifetime_ms <= 0:
        parser.error("--windows and --lifetime-ms must be above 0")

    stopping = []
    for stop in (signal.SIGTERM, signal.SIGINT):
        signal.signal(stop, lambda *_: stopping.append(True))
    status = 0
    if command:
        test = subprocess.Popen(command)
        made, seconds = churn(options.windows, options.lifetime_ms, lambda: not stopping and test.poll() is None)
        if stopping and test.poll() is None:
            test.terminate()
        status = test.wait()
    else:
        made, seconds = churn(options.windows, options.lifetime_ms, lambda: not stopping)
    print(f"window churn: {made} windows of {options.lifetime_ms:g} ms made and destroyed over {seconds:.1f} s "
          f"({made / max(seconds, 1e-9):.0f} a second)", file=sys.stderr, flush=True)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
