"""The wizard driven for real in its window on a virtual display: clicks at the
buttons and rows install the ticked bundles into a temporary home folder, a
broken bundle ends in the failed state with the others installed, closing the
window during an installation ends the program only once the worker is done,
and every log line stays inside the text column under a long home folder.
ReleaseWizard: the release installer as a user meets it, from its faceplate to
the TORVEL it installed opening its window, started by its desktop entry.
WizardKeyboard: the wizard from the keyboard alone, never clicked: the window
takes the keyboard when it appears, the focus ring shows where it is, and
Return, Space, Tab and Escape walk the pages. WizardKeyboardUnderWindowManager:
the same start where a window manager runs.
Usage: test_wizard_window.py INSTALLER X11_TOOL RELEASE SHOWS_PAGE SCREENSHOT_TOOL [unittest arguments]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True

from install_checks import exec_argv
from zip_fixtures import FILE, good_bundles, lie_about_size, product_entries, zip_bytes

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, SUPPORT)

from time_scale import first_found, scaled  # noqa: E402
from window_manager import Openbox  # noqa: E402
from x11_windows import Windows  # noqa: E402

INSTALLER = TOOL = RELEASE = SHOWS_PAGE = SCREENSHOT_TOOL = None
VST3 = "Library/Audio/Plug-Ins/VST3"
AU = "Library/Audio/Plug-Ins/Components"
APPS = "Applications"

# Where the wizard puts things in its 980 x 600 window.
NEXT = (859, 558)
ROW_CENTRE_X = 680

# What the release installs in TORVEL.app, sorted.
RELEASE_APP_FILES = ["TORVEL", "TORVEL.png", "torvel-webview-extension", "torvel-webview-helper"]


def row(index):
    return (ROW_CENTRE_X, 256 + 48 * index)


def step_circle(index):
    return (420 + 128 * index, 103)


def tick_box_inside(index):
    """Inside the row's check box, clear of its gold outline: only a tick is bright there."""
    return (431, 250 + 48 * index, 12, 12)


# The controls' bounds (x, y, width, height); the focus ring lies in the two
# pixels around the focused one.
NEXT_BOUNDS = (774, 538, 170, 40)
BACK_BOUNDS = (416, 538, 120, 40)


def row_bounds(index):
    return (416, 236 + 48 * index, 528, 40)


PROGRESS = (680, 199)
RED, BAD = "d8241a", "ff5a4a"
# The text column runs from x 416 to 944; below the progress bar and above the
# buttons the log and the hint are its only bright ink.
LOG_ROWS = (210, 310)
LEFT_OF_COLUMN, RIGHT_OF_COLUMN = (382, 34), (944, 36)
# Text on the page is far brighter than the dark backdrop, its lines and edges.
INK = 0x70
# Where the left panel shows the faceplate, fitted and centred (the panel's
# darkened right edge left out).
FACEPLATE_AREA = (40, 210, 250, 180)


class WindowDriver(unittest.TestCase):
    """Starts the installer with a temporary home folder and drives its window."""
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="quillon-wizard-")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.program = None

    def tearDown(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- driving the program ---------------------------------------------
    def start(self, entries):
        self.start_program([INSTALLER, "--payload-file", self.payload_of(entries)])

    def payload_of(self, entries):
        payload = os.path.join(self.tmp, "payload.zip")
        with open(payload, "wb") as f:
            f.write(entries if isinstance(entries, bytes) else zip_bytes(entries))
        return payload

    def start_program(self, command):
        self.program = subprocess.Popen(command, env=dict(os.environ, HOME=self.home))
        self.window = self.wait_for(self.find_window, "the wizard's window")
        self.wait_for_colour(step_circle(0), RED)

    def find_window(self):
        # The lookup holds while other windows come and go (x11_windows).
        with Windows() as windows:
            found = windows.find(name="^Torvel Installer$")
        return str(found[0].id) if found else None

    def wait_for(self, probe, what, seconds=60):
        value = first_found(probe, seconds)
        if value is None:
            self.fail(f"timed out waiting for {what}")
        return value

    def pixel(self, point):
        result = subprocess.run([TOOL, "pixel", self.window, str(point[0]), str(point[1])],
                                capture_output=True, text=True)
        return result.stdout.strip()

    def region(self, x, y, width, height):
        """(how many colours, brightest channel value) of a region of the window."""
        result = subprocess.run([TOOL, "region", self.window, str(x), str(y), str(width), str(height)],
                                capture_output=True, text=True, check=True)
        colours, brightest = result.stdout.split()
        return int(colours), int(brightest)

    def ticked(self, index):
        return self.region(*tick_box_inside(index))[1] > 0x90

    def wait_for_colour(self, point, colour):
        self.wait_for(lambda: self.pixel(point) == colour, f"#{colour} at {point} (last #{self.pixel(point)})")

    def click(self, point, check=True):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]),
                        "click", "1"], check=check, capture_output=not check)

    def finish(self, seconds=60):
        """Clicks NEXT (FINISH or QUIT) until the program ends; it is enabled a
        timer tick after the worker is done (late on a loaded machine). Once a
        click has closed the window the program may still take a while to exit
        (a sanitizer build checks for leaks then): there is nothing left to
        click, only to wait."""
        deadline = time.monotonic() + scaled(seconds)
        while time.monotonic() < deadline and self.window_exists():
            self.click(NEXT, check=False)
            try:
                return self.program.wait(timeout=0.5)
            except subprocess.TimeoutExpired:
                pass
        try:
            return self.program.wait(timeout=scaled(30))
        except subprocess.TimeoutExpired:
            self.fail("the program did not quit from the last page")

    def window_exists(self):
        return subprocess.run(["xwininfo", "-id", self.window], capture_output=True).returncode == 0

    def key(self, *names):
        """Keys typed on the keyboard: they reach whichever window has the focus."""
        subprocess.run(["xdotool", "key", *names], check=True)

    def ring_around(self, bounds):
        """Whether the focus ring's amber lies just outside each side of the bounds."""
        x, y, width, height = bounds
        sides = [(x + width // 2, y - 1), (x + width // 2, y + height), (x - 1, y + height // 2), (x + width, y + height // 2)]
        return all(amber(self.pixel(point)) for point in sides)

    def wait_for_ring(self, bounds, elsewhere=(), seconds=60):
        self.wait_for(lambda: self.ring_around(bounds) and not any(self.ring_around(b) for b in elsewhere),
                      f"the focus ring around {bounds}", seconds)

    def grab(self):
        """The window's pixels: (width, RGB bytes)."""
        path = os.path.join(self.tmp, "window.ppm")
        subprocess.run([TOOL, "grab", self.window, path], check=True)
        with open(path, "rb") as f:
            magic, size, _, pixels = f.read().split(b"\n", 3)   # as the tool writes it: "P6\nW H\n255\n"
        assert magic == b"P6"
        return int(size.split()[0]), pixels

    def grab_at_rest(self):
        """The window's pixels once two grabs in a row agree: a pressed button
        shows itself down for a moment after the key that pressed it."""
        grabs = [self.grab()]
        self.wait_for(lambda: grabs.append(self.grab()) or grabs[-1] == grabs[-2], "the page to come to rest")
        return grabs[-1]

    def wait_for_exit(self, code=0):
        try:
            self.assertEqual(self.program.wait(timeout=scaled(30)), code)
        except subprocess.TimeoutExpired:
            self.fail("the program did not quit")

    def installed(self, folder, name):
        return os.path.join(self.home, folder, name)

    def assert_installed_file(self, path, content):
        with open(path, "rb") as f:
            self.assertEqual(f.read(), content, path)


def amber(colour):
    """The focus ring's colour over the dark page: bright, and red well above blue."""
    red, blue = int(colour[0:2], 16), int(colour[4:6], 16)
    return red >= 0x70 and red - blue >= 0x30


def changed_pixels(before, after):
    """The (x, y) of every pixel that differs between two grabs of one window."""
    width, a = before
    _, b = after
    return {((i // 3) % width, (i // 3) // width) for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]}


def beside(point, bounds, reach=3):
    """Whether a point lies within reach of the bounds' edge, inside or out:
    where a ring around them is drawn (its rounded corners cut into the
    bounds' square ones)."""
    x, y, width, height = bounds
    px, py = point
    near = x - reach <= px < x + width + reach and y - reach <= py < y + height + reach
    deep_inside = x + reach <= px < x + width - reach and y + reach <= py < y + height - reach
    return near and not deep_inside


class WizardWindow(WindowDriver):
    def test_ticked_bundles_are_installed_and_finish_quits(self):
        bundles = good_bundles()
        self.start(product_entries() + bundles)

        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.click(row(1))          # untick the Audio Unit; the standalone starts unticked
        self.wait_for(lambda: not self.ticked(1), "the Audio Unit's row unticked")
        self.click(NEXT)            # INSTALL
        self.wait_for_colour(step_circle(2), RED)
        self.wait_for_colour(PROGRESS, RED)

        self.assertEqual(self.finish(), 0)
        vst3 = self.installed(VST3, "Torvel.vst3")
        self.assert_installed_file(os.path.join(vst3, "Contents/x86_64-linux/Torvel.so"), bundles[1][2])
        self.assert_installed_file(os.path.join(vst3, "Contents/Resources/moduleinfo.json"), bundles[2][2])
        self.assertFalse(os.path.exists(self.installed(AU, "Torvel.component")))
        self.assertFalse(os.path.exists(os.path.join(self.home, APPS)))

    def test_a_broken_bundle_fails_the_installation_and_the_others_are_installed(self):
        archive = zip_bytes(product_entries() + good_bundles())
        self.start(lie_about_size(archive, "Payload/AU/Torvel.component/Contents/Info.plist", 4))

        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.click(NEXT)
        self.wait_for_colour(PROGRESS, BAD)

        self.assertEqual(self.finish(), 0)   # QUIT
        self.assertTrue(os.path.isfile(os.path.join(self.installed(VST3, "Torvel.vst3"), "Contents/x86_64-linux/Torvel.so")))
        self.assertEqual(os.listdir(os.path.join(self.home, AU)), [])

    def test_closing_during_an_installation_waits_for_the_worker(self):
        # Zeros compress to almost nothing but take a moment to write out.
        size = 48 * 1024 * 1024
        big = [(FILE, f"Payload/VST3/Torvel.vst3/Contents/part{i}.bin", bytes(size), 0o644) for i in range(2)]
        self.start(product_entries() + big + good_bundles()[3:5])

        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.click(NEXT)
        staging = os.path.join(self.home, VST3, ".Torvel.vst3.installing")
        self.wait_for(lambda: os.path.exists(staging), "the installation to start")
        subprocess.run([TOOL, "close", self.window], check=True)

        self.assertEqual(self.program.wait(timeout=scaled(90)), 0)
        vst3 = self.installed(VST3, "Torvel.vst3")
        self.assertEqual(sorted(os.listdir(os.path.join(self.home, VST3))), ["Torvel.vst3"])
        self.assertEqual([os.path.getsize(os.path.join(vst3, "Contents", f"part{i}.bin")) for i in range(2)], [size] * 2)
        self.assertEqual(sorted(os.listdir(os.path.join(self.home, AU))), ["Torvel.component"])

    def test_a_plug_in_and_a_standalone_start_with_only_the_plug_in_ticked(self):
        bundles = [entry for entry in good_bundles() if "/AU/" not in entry[1]]
        self.start(product_entries() + bundles)
        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.assertEqual([self.ticked(0), self.ticked(1)], [True, False])

    def test_every_log_line_stays_inside_the_text_column_under_a_long_home_folder(self):
        self.home = os.path.join(self.tmp, "h" * 200)
        os.makedirs(self.home)
        self.start(product_entries() + good_bundles())
        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.click(NEXT)

        # The first log line is drawn right across the column once its bundle is in.
        top, height = LOG_ROWS
        self.wait_for(lambda: self.region(900, top, 44, height)[1] > INK, "a log line across the column")
        self.wait_for(lambda: os.path.isdir(self.installed(AU, "Torvel.component")), "the last bundle")
        for _ in range(10):   # while the last line and the finished page come up
            for x, width in (LEFT_OF_COLUMN, RIGHT_OF_COLUMN):
                self.assertLess(self.region(x, top, width, height)[1], INK, f"ink beside the column at x {x}")
            time.sleep(0.1)
        self.assertEqual(self.finish(), 0)


class ReleaseWizard(WindowDriver):
    def test_the_release_installs_torvel_as_a_user_meets_it(self):
        self.start_program([RELEASE])
        colours, _ = self.region(*FACEPLATE_AREA)
        self.assertGreater(colours, 200, "the left panel shows no faceplate")

        self.click(NEXT)
        self.wait_for_colour(step_circle(1), RED)
        self.assertTrue(self.ticked(0), "the standalone application is not ticked")
        self.click(NEXT)            # INSTALL, enabled without touching the row
        self.wait_for_colour(step_circle(2), RED)
        self.wait_for_colour(PROGRESS, RED)
        self.assertEqual(self.finish(), 0)

        app = self.installed(APPS, "TORVEL.app")
        self.assertEqual(sorted(os.listdir(app)), RELEASE_APP_FILES)
        self.assertEqual(os.listdir(os.path.join(app, "torvel-webview-extension")), ["libtorvel-webview-events.so"])
        # Started the way the desktop's menu starts it.
        program = exec_argv(self.installed(".local/share/applications", "TORVEL.desktop"))
        self.assertEqual(program, [os.path.join(app, "TORVEL")])
        shown = subprocess.run([SHOWS_PAGE, *program, SCREENSHOT_TOOL,
                                os.path.join(self.tmp, "installed-torvel.png")],
                               capture_output=True, text=True, timeout=scaled(240))
        self.assertEqual(shown.returncode, 0, shown.stdout + shown.stderr)


class WizardKeyboard(WindowDriver):
    """Never a click: the keys go to whichever window the server gives them to."""
    def start_on_keyboard(self, command):
        self.start_program(command)
        self.wait_for_ring(NEXT_BOUNDS)     # the window took the keyboard and NEXT has it

    def test_return_alone_installs_torvel_and_closes(self):
        self.start_on_keyboard([RELEASE])
        self.key("Return")
        self.wait_for_colour(step_circle(1), RED)
        self.assertTrue(self.ticked(0), "the standalone application is not ticked")
        self.wait_for_ring(NEXT_BOUNDS)     # INSTALL
        self.key("Return")
        self.wait_for_colour(step_circle(2), RED)
        self.wait_for_ring(NEXT_BOUNDS, seconds=120)     # FINISH, once the installation is done
        self.key("Return")
        self.wait_for_exit(0)

        app = self.installed(APPS, "TORVEL.app")
        self.assertEqual(sorted(os.listdir(app)), RELEASE_APP_FILES)

    def test_tab_moves_the_ring_and_return_and_space_press_the_focused_control(self):
        self.start_on_keyboard([INSTALLER, "--payload-file", self.payload_of(product_entries() + good_bundles())])
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)   # no row lit by the pointer
        self.key("Return")
        self.wait_for_colour(step_circle(1), RED)
        self.wait_for_ring(NEXT_BOUNDS)
        before = self.grab_at_rest()

        self.key("Tab")
        self.wait_for_ring(row_bounds(0), elsewhere=[NEXT_BOUNDS])
        changed = changed_pixels(before, self.grab_at_rest())
        self.assertTrue(changed, "Tab changed nothing on the page")
        self.assertEqual({p for p in changed if not (beside(p, NEXT_BOUNDS) or beside(p, row_bounds(0)))}, set(),
                         "pixels changed away from the rings")
        self.assertTrue(any(beside(p, NEXT_BOUNDS) for p in changed) and any(beside(p, row_bounds(0)) for p in changed))

        self.key("space")                   # unticks the focused row
        self.wait_for(lambda: not self.ticked(0), "the first row unticked")
        self.key("Return")                  # and ticks it again
        self.wait_for(lambda: self.ticked(0), "the first row ticked")

        self.key("Tab", "Tab", "Tab")       # the other two rows, then BACK
        self.wait_for_ring(BACK_BOUNDS, elsewhere=[row_bounds(0), row_bounds(2)])
        self.key("Return")
        self.wait_for_colour(step_circle(0), RED)
        self.wait_for_ring(NEXT_BOUNDS)

    def test_escape_goes_back_a_page_and_closes_the_finished_page(self):
        self.start_on_keyboard([INSTALLER, "--payload-file", self.payload_of(product_entries() + good_bundles())])
        self.key("Return")
        self.wait_for_colour(step_circle(1), RED)
        self.key("Escape")
        self.wait_for_colour(step_circle(0), RED)
        self.wait_for_ring(NEXT_BOUNDS)

        self.key("Return")
        self.wait_for_colour(step_circle(1), RED)
        self.key("Return")
        self.wait_for_colour(step_circle(2), RED)
        self.wait_for_ring(NEXT_BOUNDS, seconds=120)
        self.key("Escape")
        self.wait_for_exit(0)
        self.assertTrue(os.path.isdir(self.installed(VST3, "Torvel.vst3")))
        self.assertTrue(os.path.isdir(self.installed(AU, "Torvel.component")))

    def test_escape_closes_the_first_page(self):
        self.start_on_keyboard([INSTALLER, "--payload-file", self.payload_of(product_entries() + good_bundles())])
        self.key("Escape")
        self.wait_for_exit(0)
        self.assertFalse({"Library", APPS} & set(os.listdir(self.home)), "something was installed")


class WizardKeyboardUnderWindowManager(WindowDriver):
    """A window manager hands new windows the keyboard itself, and frames them."""
    @classmethod
    def setUpClass(cls):
        cls.manager = Openbox().start()

    @classmethod
    def tearDownClass(cls):
        cls.manager.stop()

    def test_the_window_takes_the_keyboard_and_the_keys_walk_the_wizard(self):
        self.start_program([INSTALLER, "--payload-file", self.payload_of(product_entries() + good_bundles())])
        info = subprocess.run(["xwininfo", "-id", self.window], capture_output=True, text=True).stdout
        self.assertIn("Width: 980", info)   # framed at its own size, not the framework's smallest
        self.assertIn("Height: 600", info)
        self.wait_for_ring(NEXT_BOUNDS)
        self.key("Return")
        self.wait_for_colour(step_circle(1), RED)
        self.key("Tab")
        self.wait_for_ring(row_bounds(0), elsewhere=[NEXT_BOUNDS])
        self.key("Escape")
        self.wait_for_colour(step_circle(0), RED)
        self.key("Escape")
        self.wait_for_exit(0)


def main():
    global INSTALLER, TOOL, RELEASE, SHOWS_PAGE, SCREENSHOT_TOOL
    if sys.argv[1] != "--on-display":
        runner = os.path.join(SUPPORT, "under_xvfb.sh")
        os.execv(runner, [runner, "--screen", "1600x1000x24",
                          sys.executable, os.path.abspath(__file__), "--on-display", *sys.argv[1:]])
    INSTALLER, TOOL, RELEASE, SHOWS_PAGE, SCREENSHOT_TOOL = map(os.path.abspath, sys.argv[2:7])
    del sys.argv[1:7]
    # The display has no window manager: this stands in for its part of closing.
    manager = subprocess.Popen([TOOL, "hold"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    assert manager.stdout.readline() == "ready\n"
    try:
        unittest.main(verbosity=2)
    finally:
        manager.stdin.close()
        manager.wait()


if __name__ == "__main__":
    main()
