"""Window mode without a display: a start that asks for no console mode says on
stderr that the window needs a display, names the console modes that need
none, and ends with its own exit code, never a crash; it writes nothing and
nothing to stdout. Usage: test_no_display.py <installer executable>"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402
from zip_fixtures import good_bundles, product_entries, zip_bytes  # noqa: E402

INSTALLER = None
NO_DISPLAY_EXIT = 5


class NoDisplay(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="quillon-no-display-")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.payload = os.path.join(self.tmp, "payload.zip")
        with open(self.payload, "wb") as f:
            f.write(zip_bytes(product_entries() + good_bundles()))

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_the_window_mode_says_it_needs_a_display_and_exits_with_its_own_code(self):
        # DISPLAY unset, empty, or naming a display that cannot be opened; a
        # start with no options, and options that ask for no console mode (an
        # option the installer does not know is refused before any mode).
        displays = [(None, "DISPLAY is not set"), ("", "DISPLAY is not set"),
                    (":none", 'cannot open display ":none"')]
        argument_lists = [[], ["--payload-file", self.payload], ["--prefix", self.tmp, "--standalone"]]

        for display, reason in displays:
            for arguments in argument_lists:
                with self.subTest(display=display, arguments=arguments):
                    env = {"HOME": self.home, "PATH": os.environ.get("PATH", "")}
                    if display is not None:
                        env["DISPLAY"] = display
                    result = subprocess.run([INSTALLER, *arguments], capture_output=True, text=True,
                                            timeout=scaled(60), cwd=self.tmp, env=env)
                    self.assertEqual(result.returncode, NO_DISPLAY_EXIT, result.stderr)
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(result.stderr,
                                     f"error: no display ({reason}): the installer's window needs one.\n"
                                     "The console modes need none:\n"
                                     "  --verify-payload [--payload-file FILE]\n"
                                     "  --install [--prefix FOLDER] [--standalone] [--payload-file FILE]\n"
                                     "  --snapshot PREFIX [--payload-file FILE]\n")
                    self.assertEqual(os.listdir(self.home), [])


if __name__ == "__main__":
    INSTALLER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
