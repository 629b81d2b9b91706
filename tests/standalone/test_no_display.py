"""The standalone program started without a display it can open: DISPLAY unset
(a console, a remote shell without X forwarding), empty, or naming a display
that cannot be opened. It writes one line on stderr that says it needs a
graphical display and which display it tried, nothing on stdout, and ends with
its own exit status (not by a signal), before it makes a window, starts its web
view helper or writes anything into its home.
Usage: test_no_display.py <standalone program>"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from time_scale import scaled  # noqa: E402

PROGRAM = None
NO_DISPLAY_EXIT = 5


class NoDisplay(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="torvel-no-display-")

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def test_says_it_needs_a_display_and_which_it_tried_then_exits_with_its_own_status(self):
        displays = [(None, "DISPLAY is not set"), ("", "DISPLAY is not set"),
                    (":none", 'cannot open display ":none"')]

        for display, reason in displays:
            with self.subTest(display=display):
                env = {"HOME": self.home, "PATH": os.environ.get("PATH", "")}
                if display is not None:
                    env["DISPLAY"] = display
                result = subprocess.run([PROGRAM], capture_output=True, text=True, timeout=scaled(60),
                                        cwd=self.home, env=env)
                self.assertEqual(result.returncode, NO_DISPLAY_EXIT, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, "error: TORVEL needs a graphical display to show its window, "
                                                f"and has none: {reason}\n")
                self.assertEqual(os.listdir(self.home), [])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
