"""The AD/DA screen in the real program: under a virtual display the standalone opens the
screen from its key (a real X click), a drag on the drive knob changes the processor's
adda_drive, and a screenshot shows the screen drawn over the faceplate: the gain-reduction
meter's warm face where the faceplate has grey metal. The program saves its state when its
window is closed; the values in it are read back with the settings tool.
Usage: test_standalone_adda.py APP SCREENSHOT_TOOL SETTINGS_TOOL OUT_FOLDER"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)

from time_scale import first_found, scaled  # noqa: E402
from x11_windows import Windows  # noqa: E402

PLATE_WIDTH, PLATE_HEIGHT, SCREEN_TOP = 1586, 992, 129
KEY_CENTRE = (1439 + 48, 73 + 21.5)
DRIVE_CENTRE = (310, 264 + SCREEN_TOP)
DRIVE_KNOB = (DRIVE_CENTRE[0] - 45, DRIVE_CENTRE[1] - 45, 90, 90)
# The faceplate's heat knob cap: a picture of many colours once the faceplate is drawn.
HEAT_CAP = (162, 536, 110, 110)
# The ELOP meter's window (plate pixels), inset from its rim.
ELOP_FACE = (470, 94 + SCREEN_TOP + 15, 240, 90)


def warm_fraction(tool, path, box, to_window):
    """Writes the screen to path; the share of a plate box's pixels that are warm (red well above
    blue), as the screenshot tool counts them."""
    x0, y0 = to_window(box[0], box[1])
    x1, y1 = to_window(box[0] + box[2], box[1] + box[3])
    region = (int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0))
    printed = subprocess.run([tool, path, "101112", *map(str, region)], capture_output=True, text=True).stdout
    found = re.search(r"(\d+) of (\d+) sampled pixels are warm", printed)
    return int(found.group(1)) / max(1, int(found.group(2))) if found else 0.0


def say(text):
    """Progress, shown at once (also when CTest ends the test for running too long)."""
    print(text, flush=True)


def region(tool, path, box):
    """Writes the screen to path ("-": nowhere); (colours, hash) of the box's sampled pixels, as
    the tool counts them."""
    printed = subprocess.run([tool, path, "101112", *(str(int(v)) for v in box)], capture_output=True, text=True).stdout
    found = re.search(r"(\d+) colours, region hash (\w+)", printed)
    return (int(found.group(1)), found.group(2)) if found else (0, None)


def wait_until(what, test, seconds):
    """Tries test until it returns a true value, which is returned; fails after seconds (scaled).
    A loaded machine may take long to start the program, draw, and hand it input."""
    result = first_found(test, seconds, interval=0.3)
    if result is None:
        raise AssertionError(f"{what} within {scaled(seconds)} s")
    return result


def timed(what, test, seconds):
    """wait_until, saying how long it took."""
    started = time.monotonic()
    result = wait_until(what, test, seconds)
    say(f"waited {time.monotonic() - started:.1f} s (after {scaled(seconds)} s: {what})")
    return result


def resting(tool, path, box, also=lambda sampled: True):
    """A test for wait_until: true once two screenshots in a row agree inside box and `also`
    holds for what the box shows."""
    previous = [None]

    def test():
        sampled = region(tool, path, box)
        still = sampled[1] is not None and sampled == previous[0]
        previous[0] = sampled
        return sampled if still and also(sampled) else None
    return test


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def main(app, shot_tool, settings_tool, out):
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="torvel-adda-home-")
    env = dict(os.environ, HOME=home)
    env.pop("XDG_CONFIG_HOME", None)
    program = subprocess.Popen([app], env=env)
    try:
        with Windows() as windows:
            window = timed("no TORVEL window appeared", lambda: windows.find(name="^TORVEL$"), 60)
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window[0].id).split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        # The editor fills the window's width below the standalone's notice, the plate whole in it.
        scale = ww / PLATE_WIDTH
        top = wy + wh - PLATE_HEIGHT * scale

        def to_window(x, y):
            return wx + x * scale, top + y * scale

        def window_box(box):
            x, y = to_window(box[0], box[1])
            return x, y, box[2] * scale, box[3] * scale

        # The page's modules run and the pictures decode (slowly on a busy machine): the
        # faceplate is drawn once the heat knob's cap shows its picture and stands still.
        before = os.path.join(out, "adda-before.png")
        timed("the faceplate was not drawn",
                   resting(shot_tool, before, window_box(HEAT_CAP), lambda sampled: sampled[0] >= 40), 120)
        assert warm_fraction(shot_tool, before, ELOP_FACE, to_window) < 0.35, "the faceplate is no warm meter face"

        key = to_window(*KEY_CENTRE)
        xdotool("mousemove", int(key[0]), int(key[1]))
        xdotool("click", "1")
        opened, warm = os.path.join(out, "adda-open.png"), [0]

        def screen_drawn():
            warm[0] = warm_fraction(shot_tool, opened, ELOP_FACE, to_window)
            return warm[0] > 0.6
        try:
            timed("the screen was not drawn over the faceplate", screen_drawn, 90)
        except AssertionError as late:
            raise AssertionError(f"{late} ({warm[0]:.2f} of the meter face is warm)") from None
        # The switch's motion ends: the drive knob stands still.
        drive_box = window_box(DRIVE_KNOB)
        try:
            resting_drive = timed("the drive knob did not come to rest", resting(shot_tool, "-", drive_box), 60)
        except AssertionError as late:
            say(f"{late} (going on)")
            resting_drive = None

        drive = to_window(*DRIVE_CENTRE)
        xdotool("mousemove", int(drive[0]), int(drive[1]))
        xdotool("mousedown", "1")
        for step in range(1, 9):
            time.sleep(0.05)
            xdotool("mousemove", int(drive[0]), int(drive[1] - 8 * step * scale))
        xdotool("mouseup", "1")
        # The program has the drag once the knob is drawn turned and stands still (whether the
        # drag reached the processor is read from its saved state below).
        try:
            timed("the drive knob was not drawn turned", resting(
                shot_tool, "-", drive_box, lambda sampled: sampled != resting_drive), 60)
        except AssertionError as late:
            say(f"{late} (going on)")

        # The title bar's close button, as a user closes the program: the program saves its state
        # on the way out.
        xdotool("mousemove", wx + ww - 14, wy + 13)
        xdotool("click", "1")
        assert program.wait(timeout=scaled(30)) == 0, "the program did not quit cleanly"
        saved = subprocess.run([settings_tool, "--read", "adda_drive"], env=env, capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=") for line in saved.split())
        say(f"saved {values}")
        assert float(values["adda_drive"]) > 36, "the drag did not reach the processor: " + saved
        assert values["view"] == "adda", "the processor was not told the screen is open: " + saved
        say("the screen opened, was drawn, and the drive drag reached the processor")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1] != "--on-display":
        os.execv(os.path.join(SUPPORT, "under_xvfb.sh"),
                 [os.path.join(SUPPORT, "under_xvfb.sh"), "--screen", "2560x1600x24", sys.executable, os.path.abspath(__file__),
                  "--on-display", *sys.argv[1:]])
    main(*sys.argv[2:6])
