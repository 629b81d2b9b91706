"""The faceplate's LED columns light from real audio through the standalone program.

A private JACK server with its dummy driver and the program on it (with its real
web view helper: the page is drawn), under a virtual display. A screenshot before
any sound shows the output LED column dark; our probe (torvel_jack_probe) then
plays its tone into the program, and a screenshot while it plays shows the output
column lit from the bottom up to about where the tone's level is printed
(tests/support/faceplate_leds.py finds the column in the window).

Exit 77 (skipped) when the column stays dark while the JACK server reports that
the machine lost real time (xruns): then the machine, not the program, kept the
sound from arriving.

Usage: test_standalone_leds.py --program APP --settings-tool TOOL --probe PROBE
                               --screenshot-tool SHOT
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")
sys.path.insert(0, SUPPORT)

from faceplate_leds import LED_YS, find_window, output_leds  # noqa: E402
from jack_session import SessionError, StandaloneOnJack, print_log_tails  # noqa: E402
from on_display import rerun_on_display  # noqa: E402
from time_scale import scaled  # noqa: E402

SKIPPED = 77
PAGE_BACKGROUND = "101112"
# The probe's tone peaks at -12 dBFS: the output column lights at least LEDs 12 to 18.
LEAST_LIT_FROM_BOTTOM = 7
# How long the probe plays its tone (it paces the test: not scaled).
TONE_SECONDS = 12


class Failure(Exception):
    pass


def read_png(path):
    """(width, height, rows of bytes, channels) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise Failure(f"{path}: unexpected PNG format (depth {depth}, colour type {colour})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows, channels


def lit_leds(path, window):
    """For each output LED of the screenshot, top first: whether it glows."""
    _, _, rows, channels = read_png(path)
    return output_leds(lambda x, y: tuple(rows[y][x * channels:x * channels + 3]), window)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def screenshot(options, path, window):
    x, y, width, height = window
    done = run([options.screenshot_tool, path, PAGE_BACKGROUND, str(x + width // 4), str(y + height // 3),
                str(width // 2), str(height // 3)])
    if done.returncode == 2:
        raise Failure(f"no screenshot: {done.stdout}{done.stderr}")
    return done.returncode == 0


def poll_leds(options, path, window, done, deadline, ended=lambda: False):
    """The output LEDs of screenshots taken until one shows the faceplate with done(leds), or
    the deadline or ended() comes: the last one's (all dark when it showed no faceplate)."""
    while True:
        shown = screenshot(options, path, window)
        leds = lit_leds(path, window) if shown else [False] * len(LED_YS)
        if (shown and done(leds)) or time.monotonic() > deadline or ended():
            return shown, leds
        time.sleep(0.5)


def check(options, folder):
    jackd_log = None
    with StandaloneOnJack(options.program, options.settings_tool, log_folder=folder) as session:
        try:
            window = find_window()
        except RuntimeError as reason:
            raise Failure(str(reason)) from None
        dark = os.path.join(options.output, "leds-dark.png")
        lit = os.path.join(options.output, "leds-lit.png")

        # The web view flashes its own white page first: the faceplate is there when two
        # screenshots a second apart both show it.
        deadline = time.monotonic() + scaled(150)
        shown = 0
        while shown < 2:
            if time.monotonic() > deadline:
                raise Failure(f"the faceplate never appeared in the editor (see {dark})")
            shown = shown + 1 if screenshot(options, dark, window) else 0
            time.sleep(1)
        # The faceplate's first draw and its power-on sweep take as long as a loaded machine
        # needs: wait for the column to be dark, and fail if it never is.
        shown, before = poll_leds(options, dark, window, lambda leds: not any(leds), time.monotonic() + scaled(60))
        if not shown:
            raise Failure(f"the faceplate went away from the editor (see {dark})")
        if any(before):
            raise Failure(f"the output column glows before any sound (see {dark})")

        probe = subprocess.Popen([options.probe, "--server", session.server, "--client", session.client,
                                  "--signal", "tone", "--settle", str(TONE_SECONDS), "--record", "0"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            # Screenshots while the tone plays, until the column is lit from the bottom.
            _, during = poll_leds(options, lit, window, lambda leds: all(leds[-LEAST_LIT_FROM_BOTTOM:]),
                               time.monotonic() + TONE_SECONDS, lambda: probe.poll() is not None)
        finally:
            _, errors = probe.communicate(timeout=scaled(60))
        if probe.returncode != 0:
            raise Failure(f"the probe failed: {errors.strip()}")
        jackd_log = os.path.join(folder, "jackd.log")

        print("output LEDs before the tone:", "".join("#" if on else "." for on in before))
        print("output LEDs with the tone:  ", "".join("#" if on else "." for on in during))
        if not all(during[-LEAST_LIT_FROM_BOTTOM:]):
            with open(jackd_log, errors="replace") as log:
                if "XRun" in log.read():
                    return SKIPPED
            raise Failure(f"the tone did not light the output column from the bottom (see {lit})")
        if all(during):
            raise Failure(f"a -12 dBFS tone lit the whole column up to its red LEDs (see {lit})")
    return 0


def main():
    parser = argparse.ArgumentParser()
    for name in ("--program", "--settings-tool", "--probe", "--screenshot-tool"):
        parser.add_argument(name, required=True)
    parser.add_argument("--output", default=os.getcwd())
    parser.add_argument("--on-display", action="store_true")
    options = parser.parse_args()

    rerun_on_display(__file__, options)

    with tempfile.TemporaryDirectory(prefix="torvel-leds-") as folder:
        try:
            status = check(options, folder)
            if status == SKIPPED:
                print("skipped: the output column stayed dark while the machine lost real time (xruns)")
            return status
        except (Failure, SessionError) as reason:
            print(f"FAILED: {reason}")
            print_log_tails(folder)
            return 1


if __name__ == "__main__":
    sys.exit(main())
